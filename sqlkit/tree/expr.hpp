#pragma once

// Expr: one node of a syntax tree, dynamically typed by its NodeClass, with the reference's
// Expression API. Nodes live in an Arena (sqlkit/tree/arena.hpp); whoever keeps an Expr* keeps
// its arena alive. The walks and searches of a const node hand out const nodes; the argument
// accessors read the stored pointers as they are.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sqlkit/tree/arena.hpp"
#include "sqlkit/tree/arg_key.hpp"
#include "sqlkit/tree/node_class.hpp"
#include "sqlkit/tree/value.hpp"

// Checked builds (debug and sanitizer builds) stop at a lookup of an undeclared argument key.
#ifndef SQLKIT_CHECK_ARG_KEYS
#ifdef NDEBUG
#define SQLKIT_CHECK_ARG_KEYS 0
#else
#define SQLKIT_CHECK_ARG_KEYS 1
#endif
#endif

namespace sqlkit {

// Where a node came from in the source text (the reference's meta line/col/start/end).
struct Position {
  int32_t line = 0;
  int32_t col = 0;
  int32_t start = 0;
  int32_t end = 0;
};

using MetaValue = std::variant<bool, int64_t, std::string>;

using ClassList = std::initializer_list<const NodeClass*>;

// A lazy walk over a tree (Expr::walk). Children of a node are read when the walk moves past it,
// so a caller may change the node it was just given, as with the reference's generators. `Node`
// is Expr, or const Expr for a walk of a tree its walker may not change.
template <class Node>
class BasicWalk {
 public:
  using Prune = std::function<bool(Node*)>;

  class iterator {
   public:
    using value_type = Node*;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    explicit iterator(BasicWalk* walk) : walk_(walk), node_(walk->next()) {}
    Node* operator*() const { return node_; }
    iterator& operator++() {
      node_ = walk_->next();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(const iterator& other) const { return node_ == other.node_; }

   private:
    BasicWalk* walk_ = nullptr;
    Node* node_ = nullptr;
  };

  BasicWalk(Node* root, bool bfs, Prune prune, std::vector<const NodeClass*> filter = {});
  // The pending nodes may sit in the walk itself, which therefore stays where it is made.
  BasicWalk(const BasicWalk&) = delete;
  BasicWalk& operator=(const BasicWalk&) = delete;
  iterator begin() { return iterator(this); }
  iterator end() { return iterator(); }
  // The next node, nullptr at the end.
  Node* next();
  // Every remaining node.
  std::vector<Node*> to_vector();

 private:
  bool matches(const Expr* node) const;
  void expand(Node* node);
  void push(Node* node) {
    if (size_ == capacity_) grow();
    pending_[size_++] = node;
  }
  void grow();

  bool bfs_;
  Prune prune_;
  std::vector<const NodeClass*> filter_;
  // The pending nodes, a stack (dfs) or a queue read from head_ (bfs). Most walks stay within
  // the room inside the walk; a wider tree moves them to the heap.
  std::array<Node*, 32> near_;
  std::unique_ptr<Node*[]> far_;
  Node** pending_ = near_.data();
  size_t size_ = 0;
  size_t capacity_ = near_.size();
  size_t head_ = 0;
  Node* last_ = nullptr;  // yielded, children not read yet
};

using Walk = BasicWalk<Expr>;
using ConstWalk = BasicWalk<const Expr>;
using Prune = Walk::Prune;
using ConstPrune = ConstWalk::Prune;
extern template class BasicWalk<Expr>;
extern template class BasicWalk<const Expr>;

class Expr {
 public:
  Expr(const Expr&) = delete;
  Expr& operator=(const Expr&) = delete;

  // --- class
  const NodeClass* cls() const { return cls_; }
  std::string_view key() const { return cls_->key(); }
  Arena& arena() const { return *arena_; }
  // The arena's owner, for a holder of this node to keep the arena alive; null when the arena is
  // not shared (a local one).
  std::shared_ptr<Arena> shared_arena() const { return arena_->weak_from_this().lock(); }
  bool is(const NodeClass* c) const { return cls_->is_subclass_of(c); }
  bool is(ClassList classes) const {
    for (const NodeClass* c : classes) {
      if (cls_->is_subclass_of(c)) return true;
    }
    return false;
  }
  bool isinstance(const NodeClass* c) const { return is(c); }
  bool isinstance(ClassList classes) const { return is(classes); }

  // --- arguments
  // Every argument in insertion order, including keys a constructor set to null.
  std::span<const Arg> args() const { return {args_, nargs_}; }
  // The argument under `key`; a Null Arg when absent. Asking for a key the node's class does not
  // declare is a fault (a misspelt key, or the wrong class) that checked builds stop at; code
  // that reads a key of nodes of any class uses find_arg.
  Arg arg(ArgKey key) const {
    const Arg* slot = find_slot(key);
    if (slot != nullptr) return *slot;
#if SQLKIT_CHECK_ARG_KEYS
    check_declared(key);
#endif
    return Arg();
  }
  // The argument under `key` for a node of any class; a Null Arg when absent.
  Arg find_arg(ArgKey key) const {
    const Arg* slot = find_slot(key);
    return slot ? *slot : Arg();
  }
  bool has_arg(ArgKey key) const { return find_slot(key) != nullptr; }
  Expr* this_() const { return find_arg(key::this_).node(); }
  Expr* expression() const { return find_arg(key::expression).node(); }
  std::span<Expr* const> expressions() const { return find_arg(key::expressions).list(); }

  // Sets `key` to `value`; a null value removes the key. With `index`, works on the list under
  // `key` like the reference: null pops the item, a list is spliced in, a node overwrites the item
  // (or is inserted before it when !overwrite); nothing happens when the index is out of range.
  void set(ArgKey key, ValueRef value, std::optional<int> index = std::nullopt,
           bool overwrite = true);
  // Appends to the list under `key`, starting a new list if the value there is not one.
  void append(ArgKey key, Expr* node);
  void append(ArgKey key, std::string_view text);

  // --- tree position
  Expr* parent() const { return parent_; }
  ArgKey arg_key() const { return arg_key_; }
  std::optional<int> index() const {
    return index_ < 0 ? std::nullopt : std::optional<int>(index_);
  }
  int depth() const;
  Expr* root();
  const Expr* root() const;
  bool same_parent() const { return parent_ != nullptr && parent_->cls_ == cls_; }

  // --- names (as the reference's properties; classes override them as it does)
  std::string_view text(ArgKey key) const;
  std::string_view name() const;
  std::string_view alias() const;
  std::string_view alias_or_name() const;
  std::string_view output_name() const;
  std::vector<std::string_view> alias_column_names() const;
  bool is_string() const;
  bool is_number() const;
  bool is_int() const;
  bool is_star() const;
  bool is_leaf() const;

  // --- traversal (orders equal the reference's)
  // Child nodes in argument order, lists exploded.
  std::vector<Expr*> iter_expressions(bool reverse = false) const;
  // Calls `visit` on each child node in argument order, lists exploded, without a vector.
  template <typename Visit>
  void for_each_child(Visit&& visit) const;
  Walk walk(bool bfs = true, Prune prune = {}) { return Walk(this, bfs, std::move(prune)); }
  ConstWalk walk(bool bfs = true, ConstPrune prune = {}) const {
    return ConstWalk(this, bfs, std::move(prune));
  }
  Walk bfs(Prune prune = {}) { return walk(true, std::move(prune)); }
  ConstWalk bfs(ConstPrune prune = {}) const { return walk(true, std::move(prune)); }
  Walk dfs(Prune prune = {}) { return walk(false, std::move(prune)); }
  ConstWalk dfs(ConstPrune prune = {}) const { return walk(false, std::move(prune)); }
  Expr* find(const NodeClass* cls, bool bfs = true) { return find({cls}, bfs); }
  const Expr* find(const NodeClass* cls, bool bfs = true) const { return find({cls}, bfs); }
  Expr* find(ClassList classes, bool bfs = true);
  const Expr* find(ClassList classes, bool bfs = true) const;
  Walk find_all(const NodeClass* cls, bool bfs = true) { return find_all({cls}, bfs); }
  ConstWalk find_all(const NodeClass* cls, bool bfs = true) const { return find_all({cls}, bfs); }
  Walk find_all(ClassList classes, bool bfs = true) {
    return Walk(this, bfs, {}, std::vector<const NodeClass*>(classes));
  }
  ConstWalk find_all(ClassList classes, bool bfs = true) const {
    return ConstWalk(this, bfs, {}, std::vector<const NodeClass*>(classes));
  }
  Expr* find_ancestor(const NodeClass* cls) { return find_ancestor({cls}); }
  const Expr* find_ancestor(const NodeClass* cls) const { return find_ancestor({cls}); }
  Expr* find_ancestor(ClassList classes);
  const Expr* find_ancestor(ClassList classes) const;
  Expr* parent_select();
  const Expr* parent_select() const;

  // --- rewriting
  // The first node below parentheses (Subquery: below subqueries), or this.
  Expr* unnest();
  const Expr* unnest() const;
  Expr* unalias();
  const Expr* unalias() const;
  std::vector<Expr*> unnest_operands();
  std::vector<const Expr*> unnest_operands() const;
  // Operands of a chain of this node's class: A AND B AND C -> [A, B, C].
  std::vector<Expr*> flatten(bool unnest = true);
  std::vector<const Expr*> flatten(bool unnest = true) const;
  // Puts `node` where this node hangs (nullptr removes this node) and detaches this one.
  Expr* replace(Expr* node);
  // Replaces the parent of a node that hangs as a single argument with `nodes`.
  void replace(std::span<Expr* const> nodes);
  // Detaches this node from its parent.
  Expr* pop();
  // Applies `fun` to every node, top down, skipping nodes it returned; a null result removes the
  // node. With `copy`, works on a copy made in this node's arena.
  Expr* transform(const std::function<Expr*(Expr*)>& fun, bool copy = true);
  // A deep copy (comments, positions and metadata included) in `arena`, or in this node's.
  Expr* copy() const { return copy(*arena_); }
  Expr* copy(Arena& arena) const;

  // --- comments and metadata
  std::span<const std::string> comments() const;
  // Most nodes have no extra part: the common answer needs no call.
  bool has_comments() const { return extra_ != nullptr && extra_has_comments(); }
  // As the reference: "sqlglot.meta k=v" comments also set metadata.
  void add_comments(const std::vector<std::string>& comments, bool prepend = false);
  std::vector<std::string> pop_comments();
  void set_comments(std::vector<std::string> comments);

  bool has_position() const { return flags_ & kHasPosition; }
  Position position() const { return position_; }
  void set_position(Position position) {
    position_ = position;
    flags_ |= kHasPosition;
  }
  // Copies the other node's position, if it has one.
  Expr* update_positions(const Expr* other);
  Expr* update_positions(int32_t line, int32_t col, int32_t start, int32_t end) {
    set_position(Position{line, col, start, end});
    return this;
  }
  const MetaValue* meta(std::string_view key) const;
  void set_meta(std::string_view key, MetaValue value);

  // --- identity
  // Structural equality and hash as the reference's __eq__/__hash__: comments and positions do
  // not count, texts compare case-insensitively except in Identifier and Literal, a false or
  // empty argument equals a missing one.
  bool equals(const Expr& other) const;
  size_t hash() const;
  friend bool operator==(const Expr& a, const Expr& b) { return a.equals(b); }

  // The reference's error_messages: each required argument that is missing (in arg_types order),
  // and, for a function given `provided_args` positional arguments, too many of them.
  std::vector<std::string> error_messages(size_t provided_args = 0) const;

  // One line in the corpus format: `Column(this=Identifier(this="a"))`.
  std::string dump() const;
  // SQL text in a dialect ("" = the default one). Defined by the generator library.
  std::string sql(std::string_view dialect = "") const;

 private:
  friend class Arena;
  struct Extra;

  enum : uint16_t { kHasPosition = 1 };

  Expr(const NodeClass* cls, Arena* arena) : cls_(cls), arena_(arena) {}
  // A node without arguments, with room for `capacity` of them next to it.
  static Expr* create(Arena& arena, const NodeClass* cls, size_t capacity) {
    void* memory = arena.allocate(sizeof(Expr) + capacity * sizeof(Arg), alignof(Expr));
    Expr* node = new (memory) Expr(cls, &arena);
    node->args_ = reinterpret_cast<Arg*>(node + 1);
    node->capacity_ = static_cast<uint16_t>(capacity);
    return node;
  }
  // A node with `args` set in order (a repeated key keeps its first place), before class hooks.
  template <class Init>
  static Expr* create(Arena& arena, const NodeClass* cls, std::span<const Init> args);
  // Nodes hold a handful of arguments: a linear scan beats any index.
  const Arg* find_slot(ArgKey key) const {
    for (uint16_t i = 0; i < nargs_; ++i) {
      if (args_[i].key() == key) return &args_[i];
    }
    return nullptr;
  }
  Arg* find_slot(ArgKey key) {
    for (uint16_t i = 0; i < nargs_; ++i) {
      if (args_[i].key() == key) return &args_[i];
    }
    return nullptr;
  }
  Arg* add_slot(ArgKey key);
  void remove_slot(Arg* slot);
  void store(Arg& slot, const detail::ValueData& value);
  void store_copy(Arg& slot, const detail::ValueData& value);
  void adopt(ArgKey key, const Arg& slot);
  void invalidate_hash();
  // Throws std::invalid_argument when a node lives in another arena than this one.
  void check_arena(std::span<Expr* const> nodes) const;
  [[noreturn]] static void refuse_foreign();
  // Throws std::logic_error when the class declares no argument `key`.
  void check_declared(ArgKey key) const;
  bool extra_has_comments() const;
  uint64_t cached_hash() const { return hash_.load(std::memory_order_relaxed); }
  Extra& extra();

  const NodeClass* cls_;
  Arena* arena_;
  Expr* parent_ = nullptr;
  Arg* args_ = nullptr;
  Extra* extra_ = nullptr;  // comments and metadata, rarely present
  // Cached structural hash, 0 when unknown; atomic so that threads may hash a shared tree.
  // 32 bits are enough to tell trees apart before comparing them, and keep the node at 72 bytes.
  mutable std::atomic<uint32_t> hash_ = 0;
  Position position_;
  uint16_t nargs_ = 0;
  uint16_t capacity_ = 0;
  ArgKey arg_key_;
  uint16_t flags_ = 0;
  int32_t index_ = -1;
};
// A 10 MB script holds millions of nodes: every byte here is megabytes.
static_assert(sizeof(Expr) == 72);

template <typename Visit>
void Expr::for_each_child(Visit&& visit) const {
  for (const Arg& a : args()) {
    if (a.kind() == ArgKind::Node) {
      if (Expr* child = a.node()) visit(child);
    } else if (a.kind() == ArgKind::List) {
      for (Expr* item : a.list()) {
        if (item != nullptr) visit(item);
      }
    }
  }
}

// For hashed containers of nodes compared structurally.
struct ExprHash {
  size_t operator()(const Expr* e) const { return e ? e->hash() : 0; }
};
struct ExprEqual {
  bool operator()(const Expr* a, const Expr* b) const {
    return a == b || (a && b && a->equals(*b));
  }
};

// --- the reference's Func class methods
// Builds a function node from positional arguments (the last takes the rest when var-len).
Expr* from_arg_list(Arena& arena, const NodeClass* cls, std::span<Expr* const> args);

}  // namespace sqlkit
