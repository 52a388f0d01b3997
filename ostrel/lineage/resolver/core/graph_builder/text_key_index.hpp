#pragma once
// An index from text keys to entries of the graph. Keys are long (ids and texts), and a run
// files up to millions of them, so they live side by side in one growing buffer and the table
// is open-addressed: a probe touches one slot and, when the hash matches, one key. A miss,
// the common case when a run writes new entries, mostly costs the one slot.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::lineage::resolver {

template <class Entry>
class TextKeyIndex {
 public:
  Entry* find(std::string_view key) const {
    if (slots_.empty()) return nullptr;
    std::uint64_t hash = hash_of(key);
    const Slot& slot = slots_[probe(key, hash)];
    return holds(slot, key, hash) ? slot.entry : nullptr;
  }

  bool contains(std::string_view key) const { return find(key) != nullptr; }

  // Files `entry` (not null) under `key`, replacing what an equal key held.
  void insert_or_assign(std::string_view key, Entry* entry) {
    if ((used_ + 1) * 10 >= slots_.size() * 7) grow();
    std::uint64_t hash = hash_of(key);
    Slot& slot = slots_[probe(key, hash)];
    if (holds(slot, key, hash)) {
      slot.entry = entry;
      return;
    }
    if (slot.entry == nullptr) ++used_;
    slot = Slot{hash, keys_.size(), static_cast<std::uint32_t>(key.size()), entry};
    keys_ += key;
  }

  // Drops the entry of `key` when it holds `entry`.
  void erase_if_holds(std::string_view key, const Entry* entry) {
    if (slots_.empty()) return;
    std::uint64_t hash = hash_of(key);
    Slot& slot = slots_[probe(key, hash)];
    if (holds(slot, key, hash) && slot.entry == entry) slot.length = kErased;
  }

  // Drops the entry of `key`, whatever it holds.
  void erase(std::string_view key) {
    if (slots_.empty()) return;
    std::uint64_t hash = hash_of(key);
    Slot& slot = slots_[probe(key, hash)];
    if (holds(slot, key, hash)) slot.length = kErased;
  }

  void clear() {
    slots_.clear();
    keys_.clear();
    used_ = 0;
  }

  void for_each(const std::function<void(std::string_view, Entry*)>& visit) const {
    for (const Slot& slot : slots_) {
      if (slot.entry != nullptr && slot.length != kErased) {
        visit(std::string_view(keys_).substr(slot.offset, slot.length), slot.entry);
      }
    }
  }

 private:
  static constexpr std::uint32_t kErased = UINT32_MAX;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint64_t offset = 0;  // of the key in keys_
    std::uint32_t length = 0;  // kErased for a removed entry
    Entry* entry = nullptr;    // null: never used
  };

  static std::uint64_t hash_of(std::string_view key) { return std::hash<std::string_view>{}(key); }

  bool holds(const Slot& slot, std::string_view key, std::uint64_t hash) const {
    return slot.entry != nullptr && slot.length != kErased && slot.hash == hash &&
           slot.length == key.size() &&
           std::string_view(keys_).substr(slot.offset, slot.length) == key;
  }

  // The slot holding `key`, else the first free one of its probe sequence.
  std::size_t probe(std::string_view key, std::uint64_t hash) const {
    std::size_t mask = slots_.size() - 1;
    std::size_t free_slot = SIZE_MAX;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.entry == nullptr) return free_slot == SIZE_MAX ? i : free_slot;
      if (slot.length == kErased) {
        if (free_slot == SIZE_MAX) free_slot = i;
      } else if (holds(slot, key, hash)) {
        return i;
      }
    }
  }

  void grow() {
    // Keys stay where they are in the buffer; only the slots are laid out again.
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    used_ = 0;
    std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.entry == nullptr || slot.length == kErased) continue;
      std::size_t i = slot.hash & mask;
      while (slots_[i].entry != nullptr) i = (i + 1) & mask;
      slots_[i] = slot;
      ++used_;
    }
  }

  std::vector<Slot> slots_;
  std::string keys_;
  std::size_t used_ = 0;  // slots ever filled, erased ones included
};

}  // namespace ostrel::lineage::resolver
