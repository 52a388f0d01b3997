/*
 * Maps key texts to edges by open addressing with linear probing. Key bytes are appended to one
 * buffer, and a slot holds the hash, offset, length and edge. An erased slot keeps its edge
 * pointer and is marked by its length, so that probe walks on past it. Lookups, inserts and
 * erasures all go through probe, which needs a table that is not empty and has a free slot.
 */
#include "ostrel/lineage/resolver/core/graph_builder/edge_key_index.hpp"

namespace ostrel::lineage::resolver {

namespace {

std::uint64_t hash_of(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

bool EdgeKeyIndex::holds(const Slot& slot, std::string_view key, std::uint64_t hash) const {
  return slot.edge != nullptr && slot.length != kErased && slot.hash == hash &&
         slot.length == key.size() &&
         std::string_view(keys_).substr(slot.offset, slot.length) == key;
}

std::size_t EdgeKeyIndex::probe(std::string_view key, std::uint64_t hash) const {
  // Works as a modulus because the slot count is a power of two: 1024 at first, then doubled.
  std::size_t mask = slots_.size() - 1;
  std::size_t free_slot = SIZE_MAX;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.edge == nullptr) return free_slot == SIZE_MAX ? i : free_slot;
    if (slot.length == kErased) {
      // Only remembered: the key itself may still lie further along, and stopping here would file
      // it twice.
      if (free_slot == SIZE_MAX) free_slot = i;
    } else if (holds(slot, key, hash)) {
      return i;
    }
  }
}

LineageEdge* EdgeKeyIndex::find(std::string_view key) const {
  if (slots_.empty()) return nullptr;
  std::uint64_t hash = hash_of(key);
  const Slot& slot = slots_[probe(key, hash)];
  return holds(slot, key, hash) ? slot.edge : nullptr;
}

void EdgeKeyIndex::insert_or_assign(std::string_view key, LineageEdge* edge) {
  // Runs before a slot is referenced, since growing replaces them all. An empty table always
  // grows; one of 1024 slots does so when used_ is 716, as 717 * 10 passes 7168.
  if ((used_ + 1) * 10 >= slots_.size() * 7) grow();
  std::uint64_t hash = hash_of(key);
  Slot& slot = slots_[probe(key, hash)];
  if (holds(slot, key, hash)) {
    slot.edge = edge;
    return;
  }
  // An erased slot being reused was already counted in used_.
  if (slot.edge == nullptr) ++used_;
  slot = Slot{hash, keys_.size(), static_cast<std::uint32_t>(key.size()), edge};
  keys_ += key;
}

void EdgeKeyIndex::erase_if_holds(std::string_view key, const LineageEdge* edge) {
  if (slots_.empty()) return;
  std::uint64_t hash = hash_of(key);
  Slot& slot = slots_[probe(key, hash)];
  if (holds(slot, key, hash) && slot.edge == edge) slot.length = kErased;
}

void EdgeKeyIndex::clear() {
  slots_.clear();
  keys_.clear();
  used_ = 0;
}

void EdgeKeyIndex::for_each(
    const std::function<void(std::string_view, LineageEdge*)>& visit) const {
  for (const Slot& slot : slots_) {
    if (slot.edge != nullptr && slot.length != kErased) {
      // The view points into keys_, so visit must not insert into this index.
      visit(std::string_view(keys_).substr(slot.offset, slot.length), slot.edge);
    }
  }
}

void EdgeKeyIndex::grow() {
  // Keys stay where they are in the buffer; only the slots are laid out again.
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  used_ = 0;
  std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.edge == nullptr || slot.length == kErased) continue;
    // The stored hash is enough to place an entry, and live keys are distinct, so no texts are
    // compared.
    std::size_t i = slot.hash & mask;
    while (slots_[i].edge != nullptr) i = (i + 1) & mask;
    slots_[i] = slot;
    ++used_;
  }
}

}  // namespace ostrel::lineage::resolver
