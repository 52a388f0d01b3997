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

// A value to store into a node (Expr::set, Arena::make). It only refers to its content; storing
// copies texts and lists into the node's arena. 16 bytes, so that the initializer lists of
// Arena::make stay small.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Value(Expr* node) : kind_(node ? ArgKind::Node : ArgKind::Null) { u_.node = node; }  // NOLINT
  Value(bool b) : size_(b ? 1 : 0), kind_(ArgKind::Bool) {}                            // NOLINT
  Value(std::string_view text)                                                         // NOLINT
      : size_(static_cast<uint32_t>(text.size())), kind_(ArgKind::Text) {
    u_.chars = text.data();
  }
  Value(const char* text) : Value(std::string_view(text)) {}         // NOLINT
  Value(const std::string& text) : Value(std::string_view(text)) {}  // NOLINT
  Value(std::span<Expr* const> nodes)                                // NOLINT
      : size_(static_cast<uint32_t>(nodes.size())), kind_(ArgKind::List) {
    u_.nodes = nodes.data();
  }
  Value(const std::vector<Expr*>& nodes) : Value(std::span<Expr* const>(nodes)) {}  // NOLINT
  Value(std::initializer_list<Expr*> nodes)                                         // NOLINT
      : Value(std::span<Expr* const>(nodes.begin(), nodes.size())) {}
  // Guard against silent conversions to bool.
  Value(const Expr*) = delete;
  Value(int) = delete;

  // An enumeration member kept as its name (DataType's "this" is one without asking).
  static Value member(std::string_view name) {
    Value v(name);
    v.member_ = true;
    return v;
  }
  static Value texts(std::span<const std::string_view> items) {
    Value v;
    v.kind_ = ArgKind::TextList;
    v.size_ = static_cast<uint32_t>(items.size());
    v.u_.texts = items.data();
    return v;
  }
  static Value lists(std::span<const std::vector<Expr*>> items) {
    Value v;
    v.kind_ = ArgKind::Lists;
    v.size_ = static_cast<uint32_t>(items.size());
    v.u_.lists = items.data();
    return v;
  }
  static Value records(std::span<const Record> items) {
    Value v;
    v.kind_ = ArgKind::Records;
    v.size_ = static_cast<uint32_t>(items.size());
    v.u_.records = items.data();
    return v;
  }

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

 private:
  union Payload {
    Expr* node;
    Expr* const* nodes;
    const char* chars;
    const std::string_view* texts;
    const Record* records;
    const std::vector<Expr*>* lists;
  };
  Payload u_{nullptr};
  uint32_t size_ = 0;  // list length, text length, or the bool
  ArgKind kind_ = ArgKind::Null;
  bool member_ = false;
};
static_assert(sizeof(Value) == 16);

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
