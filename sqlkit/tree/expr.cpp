// Expr: argument storage, mutation and tree position.

#include "sqlkit/tree/expr.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "sqlkit/tree/class_info.hpp"
#include "sqlkit/tree/expr_extra.hpp"

namespace sqlkit {
namespace {

// Lists keep a capacity of bit_ceil(size) (at least 1), so it need not be stored.
size_t list_capacity(size_t size) { return std::bit_ceil(std::max<size_t>(size, 1)); }

// The block comes back unfilled, so the caller writes the items itself. Callers size it with
// list_capacity, because append and set later work out the room from the list's size alone.
Expr** allocate_items(Arena& arena, size_t capacity) {
  return static_cast<Expr**>(arena.allocate(capacity * sizeof(Expr*), alignof(Expr*)));
}

}  // namespace

// Adds an empty slot for `key` without looking for an existing one, so callers run find_slot
// first. Growing moves the slots to a new block, which leaves earlier Arg pointers into this node
// aimed at the old one; go on with the returned pointer.
Arg* Expr::add_slot(ArgKey key) {
  if (nargs_ == capacity_) {
    // Room goes 0, 2, 4, 8 and so on, so a run of additions copies the slots only now and then.
    uint16_t capacity = capacity_ < 2 ? 2 : static_cast<uint16_t>(capacity_ * 2);
    auto* grown = static_cast<Arg*>(arena_->allocate(capacity * sizeof(Arg), alignof(Arg)));
    if (nargs_ != 0) std::memcpy(static_cast<void*>(grown), args_, nargs_ * sizeof(Arg));
    args_ = grown;
    capacity_ = capacity;
  }
  Arg* slot = &args_[nargs_++];
  *slot = Arg();
  slot->key_ = key;
  return slot;
}

void Expr::remove_slot(Arg* slot) {
  size_t i = static_cast<size_t>(slot - args_);
  // Closes the gap by moving the later slots down one place, which keeps their order. Pointers to
  // those slots then show their neighbours.
  std::memmove(static_cast<void*>(slot), slot + 1, (nargs_ - i - 1) * sizeof(Arg));
  --nargs_;
}

template <class Init>
Expr* Expr::create(Arena& arena, const NodeClass* cls, std::span<const Init> args) {
  // Reserves a slot per argument up front; the loop below counts on that room when it takes slots
  // without add_slot.
  Expr* node = create(arena, cls, args.size());
  // A bit per key id modulo 64: keys are nearly always distinct, and a clear bit proves it
  // without scanning the slots written so far.
  uint64_t seen = 0;
  for (const Init& a : args) {
    uint64_t bit = uint64_t{1} << (a.key.id() & 63);
    // A set bit may be a repeat or just a clash: ids 3 and 67 both map to bit 3. find_slot settles
    // it. A real repeat reuses its slot, so the later value wins, while a clash gets null and
    // takes a new slot.
    Arg* slot = (seen & bit) != 0 ? node->find_slot(a.key) : nullptr;
    seen |= bit;
    if (slot == nullptr) {
      // Room for every argument was made above: no growth check.
      slot = &node->args_[node->nargs_++];
      slot->key_ = a.key;
    }
    // A null argument keeps its slot here, with kind Null, whereas Expr::set removes the slot when
    // given null.
    node->store(*slot, a.value);
  }
  return node;
}
// The template's body is in this source file, so the argument types that other sources call it
// with have to be instantiated here. A new type needs a line of its own, or linking fails.
template Expr* Expr::create(Arena&, const NodeClass*, std::span<const InitArg>);
template Expr* Expr::create(Arena&, const NodeClass*, std::span<const KeyedValue>);
template Expr* Expr::create(Arena&, const NodeClass*, std::span<const detail::KeyedData>);

// Copies `value` into the slot (texts and lists into this node's arena) and adopts children.
void Expr::store(Arg& slot, const detail::ValueData& value) {
  // The arena checks come before any write to the slot, so when one throws, the slot still holds
  // its former value.
  if (value.kind() == ArgKind::Node) {
    if (value.node()->arena_ != arena_) [[unlikely]]
      refuse_foreign();
  } else if (value.kind() == ArgKind::List) {
    check_arena(value.nodes());
  } else if (value.kind() == ArgKind::Lists) {
    for (const std::vector<Expr*>& inner : value.lists()) check_arena(inner);
  }
  // A reused slot may hold a value of another kind, so all its fields except the key are reset
  // before the new value goes in.
  slot.kind_ = value.kind();
  slot.flags_ = 0;
  slot.size_ = 0;
  slot.u_.node = nullptr;
  // Most values are nodes, bools or nulls: they need no copying.
  switch (value.kind()) {
    case ArgKind::Null:
      return;
    case ArgKind::Node: {
      Expr* child = value.node();
      slot.u_.node = child;
      child->parent_ = this;
      child->arg_key_ = slot.key_;
      // An index of -1 marks a child that is the whole argument rather than an item of a list.
      child->index_ = -1;
      return;
    }
    case ArgKind::Bool:
      slot.size_ = value.boolean() ? 1 : 0;
      return;
    default:
      store_copy(slot, value);
  }
}

// The part of store for values that need arena memory. It relies on store having checked the
// arenas and reset the slot, and it fills in just the fields its kind uses.
void Expr::store_copy(Arg& slot, const detail::ValueData& value) {
  switch (value.kind()) {
    case ArgKind::Text: {
      std::string_view text = arena_->store(value.text());
      slot.u_.chars = text.data();
      slot.size_ = static_cast<uint32_t>(text.size());
      // A plain text given as `this` of a data type class is flagged as a member too, so
      // DataType(this="INT") gets the same flag whether the caller passed "INT" or
      // Value::member("INT").
      if (value.is_member() || (slot.key_ == key::this_ && cls_->is_data_type())) {
        slot.flags_ = Arg::kMember;
      }
      break;
    }
    case ArgKind::List: {
      auto nodes = value.nodes();
      // Rounded up to match list_capacity: five nodes get room for eight, and append later fills
      // the other three places without a new block.
      Expr** items = allocate_items(*arena_, list_capacity(nodes.size()));
      std::copy(nodes.begin(), nodes.end(), items);
      slot.u_.items = items;
      slot.size_ = static_cast<uint32_t>(nodes.size());
      adopt(slot.key_, slot);
      break;
    }
    case ArgKind::TextList: {
      auto texts = value.texts();
      // Text lists get no spare room, since appending a text stores the whole list anew. The
      // minimum of one avoids a request for zero bytes.
      auto* items = static_cast<std::string_view*>(arena_->allocate(
          std::max<size_t>(texts.size(), 1) * sizeof(std::string_view), alignof(std::string_view)));
      for (size_t i = 0; i < texts.size(); ++i) items[i] = arena_->store(texts[i]);
      slot.u_.texts = items;
      slot.size_ = static_cast<uint32_t>(texts.size());
      break;
    }
    case ArgKind::Lists: {
      auto lists = value.lists();
      auto* spans = static_cast<std::span<Expr* const>*>(
          arena_->allocate(std::max<size_t>(lists.size(), 1) * sizeof(std::span<Expr* const>),
                           alignof(std::span<Expr* const>)));
      // The spans are copied but adopt is not called, so nodes in inner lists keep whatever
      // parent, key and index they had.
      for (size_t i = 0; i < lists.size(); ++i) {
        Expr** items = allocate_items(*arena_, list_capacity(lists[i].size()));
        std::copy(lists[i].begin(), lists[i].end(), items);
        spans[i] = std::span<Expr* const>(items, lists[i].size());
      }
      slot.u_.lists = spans;
      slot.size_ = static_cast<uint32_t>(lists.size());
      break;
    }
    case ArgKind::Records: {
      auto records = value.records();
      // The slot points into this vector's storage, so the vector has to live in the arena and
      // must not be resized afterwards.
      auto* copy = arena_->create<std::vector<Record>>(records.begin(), records.end());
      slot.u_.records = copy->data();
      slot.size_ = static_cast<uint32_t>(copy->size());
      break;
    }
    default:
      break;
  }
}

// Points the children in the slot back at this node. For a list it renumbers all items, so it also
// repairs the indexes after an insertion in the middle.
void Expr::adopt(ArgKey key, const Arg& slot) {
  if (slot.kind_ == ArgKind::Node) {
    Expr* child = slot.u_.node;
    child->parent_ = this;
    child->arg_key_ = key;
    child->index_ = -1;
  } else if (slot.kind_ == ArgKind::List) {
    for (uint32_t i = 0; i < slot.size_; ++i) {
      Expr* child = slot.u_.items[i];
      // Null items are skipped but still take up a position: in [a, null, b], b gets index 2.
      if (child == nullptr) continue;
      child->parent_ = this;
      child->arg_key_ = key;
      child->index_ = static_cast<int32_t>(i);
    }
  }
}

// Null items pass, as lists may hold them.
void Expr::check_arena(std::span<Expr* const> nodes) const {
  for (const Expr* node : nodes) {
    if (node != nullptr && node->arena_ != arena_) refuse_foreign();
  }
}

void Expr::refuse_foreign() {
  throw std::invalid_argument(
      "Expr: a node of another arena cannot join this tree (it would dangle once its arena "
      "dies); copy it into this tree's arena first");
}

void Expr::check_declared(ArgKey key) const {
  if (cls_->has_arg_type(key)) return;
  throw std::logic_error(std::string(cls_->name()) + " declares no argument '" +
                         std::string(key.name()) + "'");
}

void Expr::invalidate_hash() {
  // Stops at the first node whose hash is already 0. That relies on a rule: a node without a
  // cached hash has no ancestor with one. Code that caches a parent's hash must therefore cache
  // its children's as well, or a change below would leave the parent's hash stale.
  for (Expr* node = this; node != nullptr && node->cached_hash() != 0; node = node->parent_) {
    node->hash_.store(0, std::memory_order_relaxed);
  }
}

// Without an index, sets or removes the whole argument. With one, edits a single place in a node
// list: null deletes the item, a list takes its place, and a node replaces it or, with `overwrite`
// false, goes in before it. A missing list, an index out of range or a null item at that place
// makes the call do nothing.
void Expr::set(ArgKey key, ValueRef value, std::optional<int> index, bool overwrite) {
  invalidate_hash();
  if (index) {
    Arg* slot = find_slot(key);
    if (slot == nullptr || slot->kind_ != ArgKind::List) return;
    int size = static_cast<int>(slot->size_);
    // Negative indexes count from the end: -1 in a list of three becomes 2.
    int i = *index < 0 ? *index + size : *index;
    if (i < 0 || i >= size || slot->u_.items[i] == nullptr) return;
    Expr** items = slot->u_.items;
    if (value.kind() == ArgKind::Null) {
      // Deleting shifts the tail left in the same block. From five items to four, the computed
      // capacity drops from 8 to 4 although the block still has 8 places. The estimate errs low,
      // so a later append may reallocate early but cannot overrun.
      std::move(items + i + 1, items + size, items + i);
      slot->size_ = static_cast<uint32_t>(size - 1);
      for (int j = i; j < size - 1; ++j) {
        if (items[j] != nullptr) items[j]->index_ -= 1;
      }
      return;
    }
    std::span<Expr* const> inserted;
    Expr* single = value.node();
    size_t removed = 0;
    if (value.kind() == ArgKind::List) {
      inserted = value.nodes();
      // A list takes the place of the item whatever `overwrite` says; the flag matters for a
      // single node.
      removed = 1;
    } else if (single != nullptr) {
      inserted = std::span<Expr* const>(&single, 1);
      removed = overwrite ? 1 : 0;
    } else {
      throw std::invalid_argument("Expr::set with an index takes a node or a list of nodes");
    }
    check_arena(inserted);
    // Putting [x, y] at index 1 of [a, b, c] gives 3 - 1 + 2 = 4, which fits the capacity of 4.
    // The tail c moves to place 3, then x and y fill places 1 and 2: [a, x, y, c].
    size_t new_size = static_cast<size_t>(size) - removed + inserted.size();
    if (new_size > list_capacity(static_cast<size_t>(size))) {
      Expr** grown = allocate_items(*arena_, list_capacity(new_size));
      std::copy(items, items + size, grown);
      items = grown;
    }
    // Shift the tail, then write the inserted items.
    std::move_backward(items + i + removed, items + size, items + new_size);
    std::copy(inserted.begin(), inserted.end(), items + i);
    slot->u_.items = items;
    slot->size_ = static_cast<uint32_t>(new_size);
    // Indexes after the insertion point have changed, so the whole list is adopted again.
    adopt(key, *slot);
    return;
  }
  Arg* slot = find_slot(key);
  if (value.kind() == ArgKind::Null) {
    if (slot != nullptr) remove_slot(slot);
    return;
  }
  if (slot == nullptr) slot = add_slot(key);
  store(*slot, value);
}

void Expr::append(ArgKey key, Expr* node) {
  if (node != nullptr && node->arena_ != arena_) refuse_foreign();
  invalidate_hash();
  Arg* slot = find_slot(key);
  if (slot == nullptr) slot = add_slot(key);
  // A new slot, or one holding another kind of value, starts over as an empty node list, which
  // drops what it held. The empty list has room for one item, so the first append needs no growth.
  if (slot->kind_ != ArgKind::List) store(*slot, ValueRef(std::span<Expr* const>()));
  size_t size = slot->size_;
  // Growth happens when the size is a power of two: going from 2 to 3 items allocates 4 places,
  // and the fourth item then fits as it is.
  if (size + 1 > list_capacity(size)) {
    Expr** grown = allocate_items(*arena_, list_capacity(size + 1));
    std::copy(slot->u_.items, slot->u_.items + size, grown);
    slot->u_.items = grown;
  }
  slot->u_.items[size] = node;
  slot->size_ = static_cast<uint32_t>(size + 1);
  if (node != nullptr) {
    node->parent_ = this;
    node->arg_key_ = key;
    node->index_ = static_cast<int32_t>(size);
  }
}

void Expr::append(ArgKey key, std::string_view text) {
  invalidate_hash();
  Arg* slot = find_slot(key);
  if (slot == nullptr) slot = add_slot(key);
  // An empty node list is let through and turns into a text list.
  if (slot->kind_ == ArgKind::List && slot->size_ != 0) {
    throw std::invalid_argument("Expr::append: a list holds nodes or texts, not both");
  }
  std::vector<std::string_view> items(slot->texts().begin(), slot->texts().end());
  items.push_back(text);
  store(*slot, ValueRef::texts(items));
}

// Counts the steps up to the root, whose own depth is 0. Nothing is cached, so the cost grows with
// the depth.
int Expr::depth() const {
  int depth = 0;
  for (const Expr* node = parent_; node != nullptr; node = node->parent_) ++depth;
  return depth;
}

Expr* Expr::root() {
  Expr* node = this;
  while (node->parent_ != nullptr) node = node->parent_;
  return node;
}

const Expr* Expr::root() const {
  const Expr* node = this;
  while (node->parent_ != nullptr) node = node->parent_;
  return node;
}

// The search starts at the parent, so the node itself is not a candidate: parent_select on a
// Select gives the enclosing Select.
Expr* Expr::find_ancestor(ClassList classes) {
  Expr* ancestor = parent_;
  while (ancestor != nullptr && !ancestor->is(classes)) ancestor = ancestor->parent_;
  return ancestor;
}

const Expr* Expr::find_ancestor(ClassList classes) const {
  const Expr* ancestor = parent_;
  while (ancestor != nullptr && !ancestor->is(classes)) ancestor = ancestor->parent_;
  return ancestor;
}

Expr* Expr::parent_select() { return find_ancestor(exp::Select); }

const Expr* Expr::parent_select() const { return find_ancestor(exp::Select); }

bool Expr::is_leaf() const {
  for (const Arg& a : args()) {
    if ((a.is_node() || a.is_sequence()) && a.truthy()) return false;
  }
  return true;
}

std::vector<Expr*> Expr::iter_expressions(bool reverse) const {
  std::vector<Expr*> out;
  // The children are gathered before the caller sees any, so the tree can be changed while going
  // through the result.
  for_each_child([&out](Expr* child) { out.push_back(child); });
  if (reverse) std::reverse(out.begin(), out.end());
  return out;
}

// Puts `node` in this node's place and detaches this one. Without a parent nothing happens, and
// `node` is still returned. Null deletes the place instead, which is how pop works.
Expr* Expr::replace(Expr* node) {
  Expr* parent = parent_;
  if (parent == nullptr || parent == node) return node;
  if (arg_key_) parent->set(arg_key_, node, index());
  // When a node replaces itself, set has just adopted it again, so its links must stay.
  if (node != this) {
    parent_ = nullptr;
    arg_key_ = ArgKey::none();
    index_ = -1;
  }
  return node;
}

void Expr::replace(std::span<Expr* const> nodes) {
  Expr* parent = parent_;
  if (parent == nullptr) return;
  if (arg_key_) {
    Arg value = parent->arg(arg_key_);
    // With expressions=[Alias(this=x)], replacing x by [a, b] finds a single argument, so the call
    // passes to the Alias. That one sits in a list, and the result is expressions=[a, b]. The
    // recursion climbs in this way until it meets a node held in a list or one without a parent.
    if (value.is_node()) {
      // A list cannot stand for a single argument: the parent is what gets replaced.
      if (value.node()->parent_ != nullptr) value.node()->parent_->replace(nodes);
    } else {
      parent->set(arg_key_, ValueRef(nodes), index());
    }
  }
  parent_ = nullptr;
  arg_key_ = ArgKey::none();
  index_ = -1;
}

Expr* Expr::pop() {
  replace(nullptr);
  return this;
}

// Created on first use, so nodes without comments or metadata carry just a null pointer. Readers
// test extra_ themselves, as calling this would allocate.
Expr::Extra& Expr::extra() {
  if (extra_ == nullptr) extra_ = arena_->create<Extra>();
  return *extra_;
}

std::span<const std::string> Expr::comments() const {
  if (extra_ == nullptr) return {};
  return extra_->comments;
}

// Requires extra_ to be set; the caller has to test it first.
bool Expr::extra_has_comments() const { return !extra_->comments.empty(); }

namespace {

std::string_view strip(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  size_t begin = s.find_first_not_of(kSpace);
  // Blank text has no first character to keep, and substr would throw if given npos.
  if (begin == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(kSpace);
  return s.substr(begin, end - begin + 1);
}

// The reference's to_bool on a metadata value.
MetaValue meta_value(std::string_view text) {
  std::string lower(text);
  // The cast matters because tolower is undefined for negative char values, which bytes outside
  // ASCII can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "true" || lower == "1") return true;
  if (lower == "false" || lower == "0") return false;
  // Other text keeps its case: "TRUE" becomes the boolean true, but "Yes" stays the string "Yes".
  return std::string(text);
}

constexpr std::string_view kMetaMarker = "sqlglot.meta";

}  // namespace

void Expr::add_comments(const std::vector<std::string>& comments, bool prepend) {
  // The parser hands every node its (mostly empty) pending comments: no extra part for none.
  if (comments.empty()) return;
  Extra& e = extra();
  for (const std::string& comment : comments) {
    // A comment with the marker is read for settings and also kept whole among the comments. For
    // "sqlglot.meta a=1, b" the settings are " a=1, b": a gets true because "1" reads as a
    // boolean, and b gets true for having no value.
    size_t marker = comment.find(kMetaMarker);
    if (marker != std::string::npos) {
      // Everything after each marker, joined, holds "k=v,k2" settings.
      std::string settings;
      std::string_view rest(comment);
      rest.remove_prefix(marker + kMetaMarker.size());
      for (;;) {
        size_t next = rest.find(kMetaMarker);
        settings.append(rest.substr(0, next));
        if (next == std::string_view::npos) break;
        rest.remove_prefix(next + kMetaMarker.size());
      }
      std::string_view all(settings);
      for (;;) {
        size_t comma = all.find(',');
        std::string_view kv = all.substr(0, comma);
        size_t eq = kv.find('=');
        std::string k(strip(kv.substr(0, eq)));
        if (eq == std::string_view::npos) {
          set_meta(k, true);
        } else {
          std::string_view v = kv.substr(eq + 1);
          // The value ends at a second '=', so "k=v=w" stores "v".
          set_meta(k, meta_value(strip(v.substr(0, v.find('=')))));
        }
        if (comma == std::string_view::npos) break;
        all.remove_prefix(comma + 1);
      }
    }
    if (!prepend) e.comments.push_back(comment);
  }
  // Inserted in one go to keep the order: [a, b] before [c] gives [a, b, c], where one at a time
  // would give [b, a, c].
  if (prepend) e.comments.insert(e.comments.begin(), comments.begin(), comments.end());
}

std::vector<std::string> Expr::pop_comments() {
  if (extra_ == nullptr) return {};
  // Hands over the comments and leaves an empty list, so a second call returns nothing; metadata
  // stays.
  return std::exchange(extra_->comments, {});
}

void Expr::set_comments(std::vector<std::string> comments) {
  // Clearing a node that has no extra part must not create one.
  if (extra_ == nullptr && comments.empty()) return;
  extra().comments = std::move(comments);
}

Expr* Expr::update_positions(const Expr* other) {
  if (other != nullptr && other->has_position()) set_position(other->position_);
  return this;
}

// Null means the key is not set. The result points into the node's own storage, so do not hold it
// across a set_meta call.
const MetaValue* Expr::meta(std::string_view key) const {
  if (extra_ == nullptr) return nullptr;
  for (const auto& [k, v] : extra_->meta) {
    if (k == key) return &v;
  }
  return nullptr;
}

void Expr::set_meta(std::string_view key, MetaValue value) {
  Extra& e = extra();
  // A known key is overwritten where it stands, so keys stay unique and in the order they were
  // first set.
  for (auto& [k, v] : e.meta) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  e.meta.emplace_back(std::string(key), std::move(value));
}

}  // namespace sqlkit
