#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sqlkit/tree/arg_key.hpp"

namespace sqlkit {

class Expr;

// What an argument holds. A list and a single node stay distinct, as in the reference.
enum class ArgKind : uint8_t {
  Null,      // None (a key set to None by a constructor keeps its place)
  Node,      // one node
  List,      // a list of nodes (an item may be null, like a None in a Python list)
  Text,      // a string (also an enumeration member such as a data type: "INT")
  Bool,      // True or False
  TextList,  // a list of strings
  Records,   // a list of small key/value records (some grammar nodes)
  Lists,     // a list of lists of nodes (partition bounds); as in the reference, the inner nodes
             // get no parent and walks do not enter them
};

// One key/value record of a Records argument; values are texts.
using Record = std::vector<std::pair<std::string, std::string>>;

class Arena;

namespace detail {

// What a Value or a ValueRef holds: a kind and a payload that points at the content. 16 bytes,
// so that the initializer lists of Arena::make stay small.
class ValueData {
 public:
  ArgKind kind() const { return kind_; }
  bool is_member() const { return member_; }
  Expr* node() const { return kind_ == ArgKind::Node ? u_.node : nullptr; }
  std::span<Expr* const> nodes() const {
    return kind_ == ArgKind::List ? std::span<Expr* const>(u_.nodes, size_)
                                  : std::span<Expr* const>();
  }
  std::string_view text() const {
    return kind_ == ArgKind::Text ? std::string_view(u_.chars, size_) : std::string_view();
  }
  bool boolean() const { return kind_ == ArgKind::Bool && size_ != 0; }
  std::span<const std::string_view> texts() const {
    return kind_ == ArgKind::TextList ? std::span<const std::string_view>(u_.texts, size_)
                                      : std::span<const std::string_view>();
  }
  std::span<const Record> records() const {
    return kind_ == ArgKind::Records ? std::span<const Record>(u_.records, size_)
                                     : std::span<const Record>();
  }
  std::span<const std::vector<Expr*>> lists() const {
    return kind_ == ArgKind::Lists ? std::span<const std::vector<Expr*>>(u_.lists, size_)
                                   : std::span<const std::vector<Expr*>>();
  }

 protected:
  union Payload {
    Expr* node;
    Expr* const* nodes;
    const char* chars;
    const std::string_view* texts;
    const Record* records;
    const std::vector<Expr*>* lists;
  };
  constexpr ValueData() = default;
  static constexpr ValueData of_bool(bool b) { return ValueData(ArgKind::Bool, {}, b ? 1 : 0); }
  static ValueData of_node(Expr* node) {
    return ValueData(node ? ArgKind::Node : ArgKind::Null, Payload{.node = node}, 0);
  }
  static constexpr ValueData of_text(std::string_view text, bool member = false) {
    return ValueData(ArgKind::Text, Payload{.chars = text.data()},
                     static_cast<uint32_t>(text.size()), member);
  }
  static ValueData of_nodes(std::span<Expr* const> nodes) {
    return ValueData(ArgKind::List, Payload{.nodes = nodes.data()},
                     static_cast<uint32_t>(nodes.size()));
  }
  static ValueData of_texts(std::span<const std::string_view> items) {
    return ValueData(ArgKind::TextList, Payload{.texts = items.data()},
                     static_cast<uint32_t>(items.size()));
  }
  static ValueData of_lists(std::span<const std::vector<Expr*>> items) {
    return ValueData(ArgKind::Lists, Payload{.lists = items.data()},
                     static_cast<uint32_t>(items.size()));
  }
  static ValueData of_records(std::span<const Record> items) {
    return ValueData(ArgKind::Records, Payload{.records = items.data()},
                     static_cast<uint32_t>(items.size()));
  }

 private:
  constexpr ValueData(ArgKind kind, Payload payload, uint32_t size, bool member = false)
      : u_(payload), size_(size), kind_(kind), member_(member) {}

  Payload u_{nullptr};
  uint32_t size_ = 0;  // list length, text length, or the bool
  ArgKind kind_ = ArgKind::Null;
  bool member_ = false;
};

}  // namespace detail

// A value that may be kept in a local or a member: null, a node, a bool, a text of static storage
// (a literal or a constexpr view), or a text or list already copied into an arena (text_in,
// list_in). Nothing it refers to dies before the arena it was made in. Texts and lists that live
// shorter are lent to one call as a ValueRef instead.
class Value : public detail::ValueData {
 public:
  constexpr Value() = default;
  constexpr Value(std::nullptr_t) {}                  // NOLINT(google-explicit-constructor)
  Value(Expr* node) : ValueData(of_node(node)) {}     // NOLINT
  constexpr Value(bool b) : ValueData(of_bool(b)) {}  // NOLINT
  // A text must be a constant: a runtime text would be viewed past its end of life.
  consteval Value(const char* literal) : Value(std::string_view(literal)) {}  // NOLINT
  consteval Value(std::string_view literal) : ValueData(of_text(literal)) {}  // NOLINT
  // Guard against silent conversions to bool.
  Value(const Expr*) = delete;
  Value(int) = delete;

  // An enumeration member kept as its name (DataType's "this" is one without asking).
  static consteval Value member(std::string_view name) { return Value(of_text(name, true)); }
  // A text or list copied into `arena` now, for a value made before the node that takes it.
  static Value text_in(Arena& arena, std::string_view text);
  static Value member_in(Arena& arena, std::string_view name);
  static Value list_in(Arena& arena, std::span<Expr* const> nodes);
  static Value texts_in(Arena& arena, std::span<const std::string_view> items);
  static Value lists_in(Arena& arena, std::span<const std::vector<Expr*>> items);
  static Value records_in(Arena& arena, std::span<const Record> items);

 private:
  constexpr explicit Value(const ValueData& data) : ValueData(data) {}
};

// A value lent to one call (Arena::make, Expr::set), which copies the texts and lists it views
// into the node's arena: it may view a temporary or a local. It can be neither copied nor
// assigned, so it cannot outlive the full expression that made it.
class ValueRef : public detail::ValueData {
 public:
  ValueRef() = default;
  ValueRef(const Value& value) : ValueData(value) {}                                      // NOLINT
  ValueRef(std::nullptr_t) {}                                                             // NOLINT
  ValueRef(Expr* node) : ValueData(of_node(node)) {}                                      // NOLINT
  ValueRef(bool b) : ValueData(of_bool(b)) {}                                             // NOLINT
  ValueRef(std::string_view text) : ValueData(of_text(text)) {}                           // NOLINT
  ValueRef(const char* text) : ValueRef(std::string_view(text)) {}                        // NOLINT
  ValueRef(const std::string& text) : ValueRef(std::string_view(text)) {}                 // NOLINT
  ValueRef(std::span<Expr* const> nodes) : ValueData(of_nodes(nodes)) {}                  // NOLINT
  ValueRef(const std::vector<Expr*>& nodes) : ValueRef(std::span<Expr* const>(nodes)) {}  // NOLINT
  ValueRef(std::initializer_list<Expr*> nodes)                                            // NOLINT
      : ValueRef(std::span<Expr* const>(nodes.begin(), nodes.size())) {}
  ValueRef(const ValueRef&) = delete;
  ValueRef& operator=(const ValueRef&) = delete;
  ValueRef(const Expr*) = delete;
  ValueRef(int) = delete;

  static ValueRef member(std::string_view name) { return ValueRef(of_text(name, true)); }
  static ValueRef texts(std::span<const std::string_view> items) {
    return ValueRef(of_texts(items));
  }
  static ValueRef lists(std::span<const std::vector<Expr*>> items) {
    return ValueRef(of_lists(items));
  }
  static ValueRef records(std::span<const Record> items) { return ValueRef(of_records(items)); }

 private:
  explicit ValueRef(const ValueData& data) : ValueData(data) {}
};
static_assert(sizeof(Value) == 16 && sizeof(ValueRef) == 16);

// One stored argument: its key and value. 16 bytes; texts and lists live in the node's arena.
class Arg {
 public:
  ArgKey key() const { return key_; }
  ArgKind kind() const { return kind_; }
  bool is_null() const { return kind_ == ArgKind::Null; }
  bool is_node() const { return kind_ == ArgKind::Node; }
  bool is_list() const { return kind_ == ArgKind::List; }
  bool is_text() const { return kind_ == ArgKind::Text; }
  bool is_bool() const { return kind_ == ArgKind::Bool; }
  // A text that is an enumeration member (a DataType.Type name): it is no str for text()/name().
  bool is_member() const { return kind_ == ArgKind::Text && (flags_ & kMember) != 0; }

  // The node, or nullptr when the value is not a node.
  Expr* node() const { return kind_ == ArgKind::Node ? u_.node : nullptr; }
  // The list items, or an empty span when the value is not a list of nodes.
  std::span<Expr* const> list() const {
    return kind_ == ArgKind::List ? std::span<Expr* const>(u_.items, size_)
                                  : std::span<Expr* const>();
  }
  // The text, or "" when the value is not a text.
  std::string_view text() const {
    return kind_ == ArgKind::Text ? std::string_view(u_.chars, size_) : std::string_view();
  }
  // The bool, false when the value is not a bool.
  bool boolean() const { return kind_ == ArgKind::Bool && size_ != 0; }
  std::span<const std::string_view> texts() const {
    return kind_ == ArgKind::TextList ? std::span<const std::string_view>(u_.texts, size_)
                                      : std::span<const std::string_view>();
  }
  std::span<const Record> records() const {
    return kind_ == ArgKind::Records ? std::span<const Record>(u_.records, size_)
                                     : std::span<const Record>();
  }
  std::span<const std::span<Expr* const>> lists() const {
    return kind_ == ArgKind::Lists ? std::span<const std::span<Expr* const>>(u_.lists, size_)
                                   : std::span<const std::span<Expr* const>>();
  }
  // A list of any kind (nodes, texts, records or lists).
  bool is_sequence() const {
    return kind_ == ArgKind::List || kind_ == ArgKind::TextList || kind_ == ArgKind::Records ||
           kind_ == ArgKind::Lists;
  }
  // Python truthiness: false for None, False, "", and empty lists.
  bool truthy() const { return kind_ != ArgKind::Null && (kind_ == ArgKind::Node || size_ != 0); }
  explicit operator bool() const { return truthy(); }

 private:
  friend class Expr;
  friend class Arena;
  union Payload {
    Expr* node;
    Expr** items;
    const char* chars;
    const std::string_view* texts;
    const Record* records;
    const std::span<Expr* const>* lists;
  };
  static constexpr uint8_t kMember = 1;
  ArgKey key_;
  ArgKind kind_ = ArgKind::Null;
  uint8_t flags_ = 0;
  uint32_t size_ = 0;  // list length, text length, or the bool
  Payload u_{nullptr};
};
static_assert(sizeof(Arg) == 16);

}  // namespace sqlkit
