// Structural equality, hashing and deep copies.
//
// The reference hashes a node from its key and, in key-name order, each argument that is not None
// or False: a list contributes its items one by one, a text its lower-cased form (raw in
// Identifier and Literal, which also skip every falsy value). Two nodes are equal when they are of
// one class and these contributions agree, so [x] equals x and an empty list equals no list.

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "sqlkit/tree/expr.hpp"
#include "sqlkit/tree/expr_extra.hpp"
#include "sqlkit/tree/text_case.hpp"

namespace sqlkit {
namespace {

// The arguments that contribute to the hash, in key-name order. Nodes rarely have more than a
// handful of arguments, so the order is kept in a small inline buffer.
class SortedArgs {
 public:
  explicit SortedArgs(const Expr& e) : raw_(e.cls()->hash_raw_args()) {
    for (const Arg& a : e.args()) {
      if (contributes(a)) push(&a);
    }
    std::sort(begin(), end(),
              [](const Arg* a, const Arg* b) { return a->key().name() < b->key().name(); });
  }
  const Arg* const* begin() const { return heap_.empty() ? inline_ : heap_.data(); }
  const Arg* const* end() const { return begin() + size_; }
  const Arg** begin() { return heap_.empty() ? inline_ : heap_.data(); }
  const Arg** end() { return begin() + size_; }
  size_t size() const { return size_; }
  bool raw() const { return raw_; }

 private:
  // None and False never count; Identifier and Literal also skip every falsy value. An empty
  // list has no items, so it contributes nothing either.
  bool contributes(const Arg& a) const {
    if (a.is_null() || (a.is_bool() && !a.boolean())) return false;
    return raw_ || a.is_sequence() ? a.truthy() : true;
  }
  void push(const Arg* a) {
    if (size_ < kInline && heap_.empty()) {
      inline_[size_++] = a;
      return;
    }
    if (heap_.empty()) heap_.assign(inline_, inline_ + size_);
    heap_.push_back(a);
    ++size_;
  }
  static constexpr size_t kInline = 16;
  const Arg* inline_[kInline];
  std::vector<const Arg*> heap_;
  size_t size_ = 0;
  bool raw_;
};

size_t item_count(const Arg& a) {
  switch (a.kind()) {
    case ArgKind::List:
      return a.list().size();
    case ArgKind::TextList:
      return a.texts().size();
    case ArgKind::Records:
      return a.records().size();
    case ArgKind::Lists:
      return a.lists().size();
    default:
      return 1;
  }
}

// Records compare and hash as one text each.
std::string record_text(const Record& r) {
  std::string flat;
  for (const auto& [k, v] : r) flat.append(k).append("\x1f").append(v).append("\x1e");
  return flat;
}

bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool texts_equal(std::string_view a, std::string_view b, bool fold) {
  if (!fold) return a == b;
  if (is_ascii(a) && is_ascii(b)) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
  }
  return detail::fold_case(a) == detail::fold_case(b);
}

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  return h;
}

uint64_t hash_text(std::string_view s, bool fold = false) {
  if (fold && !is_ascii(s)) return hash_text(detail::fold_case(s));
  uint64_t h = 0xCBF29CE484222325ULL;
  for (char c : s) {
    h = (h ^ static_cast<unsigned char>(fold ? ascii_lower(c) : c)) * 0x100000001B3ULL;
  }
  return h;
}

// Texts are folded unless the class hashes raw texts or the text is an enumeration member.
bool folds(const Arg& a, bool raw) { return !raw && !a.is_member(); }

uint64_t hash_item(const Arg& a, size_t i, bool raw) {
  switch (a.kind()) {
    case ArgKind::Node:
      return a.node()->hash();
    case ArgKind::List: {
      Expr* item = a.list()[i];
      return item ? item->hash() : 0x5bd1e995;  // a None item counts by its key alone
    }
    case ArgKind::Text:
      return hash_text(a.text(), folds(a, raw));
    case ArgKind::TextList:
      return hash_text(a.texts()[i], !raw);
    case ArgKind::Records:
      return hash_text(record_text(a.records()[i]));
    case ArgKind::Lists: {
      // The reference cannot hash these at all; here an inner list hashes by its nodes.
      uint64_t h = 0x27d4eb2f165667c5ULL;
      for (Expr* item : a.lists()[i]) h = mix(h, item ? item->hash() : 0x5bd1e995);
      return h;
    }
    case ArgKind::Bool:
      return 1;
    case ArgKind::Null:
      break;
  }
  return 0;
}

// A comparable view of one contribution: a node, a text or a marker.
struct Item {
  enum Kind : uint8_t { None, Node, Text, True, Group } kind = None;
  const Expr* node = nullptr;
  std::span<Expr* const> group;
  std::string_view text;
  std::string storage;
  bool fold = false;
};

Item item_at(const Arg& a, size_t i, bool raw) {
  Item item;
  switch (a.kind()) {
    case ArgKind::Node:
      item.kind = Item::Node;
      item.node = a.node();
      break;
    case ArgKind::List:
      item.node = a.list()[i];
      item.kind = item.node ? Item::Node : Item::None;
      break;
    case ArgKind::Text:
      item.kind = Item::Text;
      item.text = a.text();
      item.fold = folds(a, raw);
      break;
    case ArgKind::TextList:
      item.kind = Item::Text;
      item.text = a.texts()[i];
      item.fold = !raw;
      break;
    case ArgKind::Records:
      item.kind = Item::Text;
      item.storage = record_text(a.records()[i]);
      item.text = item.storage;
      break;
    case ArgKind::Lists:
      item.kind = Item::Group;
      item.group = a.lists()[i];
      break;
    case ArgKind::Bool:
      item.kind = Item::True;
      break;
    case ArgKind::Null:
      break;
  }
  return item;
}

// Walks the items of a node's contributing arguments in order, lists exploded.
class Items {
 public:
  explicit Items(const Expr& e) : args_(e) { skip_empty(); }
  bool done() const { return arg_ == args_.size(); }
  ArgKey key() const { return current().key(); }
  Item item() const { return item_at(current(), index_, args_.raw()); }
  void next() {
    ++index_;
    skip_empty();
  }

 private:
  const Arg& current() const { return *args_.begin()[arg_]; }
  void skip_empty() {
    while (arg_ < args_.size() && index_ >= item_count(current())) {
      ++arg_;
      index_ = 0;
    }
  }
  SortedArgs args_;
  size_t arg_ = 0;
  size_t index_ = 0;
};

}  // namespace

size_t Expr::hash() const {
  if (uint64_t cached = cached_hash()) return cached;
  // Post-order without recursion: collect the nodes lacking a hash, then hash them bottom up.
  std::vector<const Expr*> nodes;
  std::vector<const Expr*> stack{this};
  while (!stack.empty()) {
    const Expr* node = stack.back();
    stack.pop_back();
    nodes.push_back(node);
    for (const Arg& a : node->args()) {
      if (Expr* child = a.node()) {
        if (child->cached_hash() == 0) stack.push_back(child);
      } else {
        for (Expr* item : a.list()) {
          if (item != nullptr && item->cached_hash() == 0) stack.push_back(item);
        }
      }
    }
  }
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    const Expr* node = *it;
    uint64_t h = hash_text(node->key());
    SortedArgs args(*node);
    for (const Arg* a : args) {
      uint64_t key_hash = a->key().id();
      for (size_t i = 0, n = item_count(*a); i < n; ++i) {
        h = mix(mix(h, key_hash), hash_item(*a, i, args.raw()));
      }
    }
    const auto folded = static_cast<uint32_t>(h ^ (h >> 32));
    node->hash_.store(folded == 0 ? 1 : folded, std::memory_order_relaxed);
  }
  return cached_hash();
}

bool Expr::equals(const Expr& other) const {
  if (this == &other) return true;
  if (cls_ != other.cls_) return false;
  // Children are compared as the reference does through their hashes: by key, not exact class.
  std::vector<std::pair<const Expr*, const Expr*>> pending{{this, &other}};
  while (!pending.empty()) {
    auto [a, b] = pending.back();
    pending.pop_back();
    if (a == b) continue;
    if (a->key() != b->key()) return false;
    uint64_t ha = a->cached_hash();
    uint64_t hb = b->cached_hash();
    if (ha != 0 && hb != 0 && ha != hb) return false;
    Items left(*a);
    Items right(*b);
    for (; !left.done() && !right.done(); left.next(), right.next()) {
      if (left.key() != right.key()) return false;
      Item l = left.item();
      Item r = right.item();
      if (l.kind != r.kind) return false;
      if (l.kind == Item::Text && (l.fold != r.fold || !texts_equal(l.text, r.text, l.fold))) {
        return false;
      }
      if (l.kind == Item::Node) pending.emplace_back(l.node, r.node);
      if (l.kind == Item::Group) {
        if (l.group.size() != r.group.size()) return false;
        for (size_t g = 0; g < l.group.size(); ++g) {
          if ((l.group[g] == nullptr) != (r.group[g] == nullptr)) return false;
          if (l.group[g] != nullptr) pending.emplace_back(l.group[g], r.group[g]);
        }
      }
    }
    if (!left.done() || !right.done()) return false;
  }
  return true;
}

Expr* Expr::copy(Arena& arena) const {
  bool same_arena = &arena == arena_;
  auto shell = [&arena](const Expr* source) {
    Expr* target = create(arena, source->cls_, source->nargs_);
    target->hash_.store(static_cast<uint32_t>(source->cached_hash()), std::memory_order_relaxed);
    target->position_ = source->position_;
    target->flags_ = source->flags_;
    if (source->extra_ != nullptr) target->extra_ = arena.create<Extra>(*source->extra_);
    return target;
  };
  Expr* root = shell(this);
  std::vector<std::pair<const Expr*, Expr*>> stack{{this, root}};
  while (!stack.empty()) {
    auto [source, target] = stack.back();
    stack.pop_back();
    for (const Arg& a : source->args()) {
      Arg* slot = target->add_slot(a.key());
      switch (a.kind()) {
        case ArgKind::Node: {
          Expr* child = shell(a.node());
          stack.emplace_back(a.node(), child);
          slot->kind_ = ArgKind::Node;
          slot->u_.node = child;
          target->adopt(a.key(), *slot);
          break;
        }
        case ArgKind::List: {
          std::vector<Expr*> items;
          items.reserve(a.list().size());
          for (Expr* item : a.list()) {
            Expr* child = item ? shell(item) : nullptr;
            if (item) stack.emplace_back(item, child);
            items.push_back(child);
          }
          target->store(*slot, ValueRef(items));
          break;
        }
        case ArgKind::Text:
          if (same_arena) {
            *slot = a;  // texts are immutable: share them
          } else {
            target->store(*slot, a.is_member() ? ValueRef::member(a.text()) : ValueRef(a.text()));
          }
          break;
        case ArgKind::TextList:
          if (same_arena) {
            *slot = a;
          } else {
            target->store(*slot, ValueRef::texts(a.texts()));
          }
          break;
        case ArgKind::Records:
          target->store(*slot, ValueRef::records(a.records()));
          break;
        case ArgKind::Lists: {
          std::vector<std::vector<Expr*>> lists;
          for (std::span<Expr* const> inner : a.lists()) {
            std::vector<Expr*>& copied = lists.emplace_back();
            for (Expr* item : inner) {
              Expr* child = item ? shell(item) : nullptr;
              if (item) stack.emplace_back(item, child);
              copied.push_back(child);
            }
          }
          target->store(*slot, ValueRef::lists(lists));
          break;
        }
        case ArgKind::Null:
        case ArgKind::Bool:
          *slot = a;
          break;
      }
    }
  }
  return root;
}

}  // namespace sqlkit
