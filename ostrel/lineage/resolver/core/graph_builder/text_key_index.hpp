#pragma once
// An index from text keys to entries of the graph. Keys are long (ids and texts), and a run
// files up to millions of them, so they are copied side by side into fixed chunks that never
// move, and the table is open-addressed: a probe touches one slot and, when the hash matches, one
// key. A miss, the common case when a run writes new entries, mostly costs the one slot.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "ostrel/lineage/resolver/core/graph_builder/key_text_hash.hpp"
#include "ostrel/lineage/resolver/core/graph_builder/key_text_store.hpp"

namespace ostrel::lineage::resolver {

template <class Entry>
class TextKeyIndex {
 public:
  using Hash = std::uint64_t;

  // Callers that look a key up and then file it hash it once and pass the hash to both.
  static Hash hash_of(std::string_view key) { return hash_key_text(key); }

  Entry* find(std::string_view key) const { return find(key, hash_of(key)); }
  Entry* find(std::string_view key, Hash hash) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[probe(key, hash)];
    return holds(slot, key, hash) ? slot.entry : nullptr;
  }

  bool contains(std::string_view key) const { return find(key) != nullptr; }

  // Files `entry` (not null) under `key`, replacing what an equal key held.
  void insert_or_assign(std::string_view key, Entry* entry) {
    insert_or_assign(key, hash_of(key), entry);
  }
  void insert_or_assign(std::string_view key, Hash hash, Entry* entry) {
    if ((used_ + 1) * 10 >= slots_.size() * 7) grow();
    Slot& slot = slots_[probe(key, hash)];
    if (holds(slot, key, hash)) {
      slot.entry = entry;
      return;
    }
    if (slot.entry == nullptr) ++used_;
    slot = Slot{keys_.copy(key).data(), static_cast<std::uint32_t>(hash),
                static_cast<std::uint32_t>(key.size()), entry};
  }

  // Drops the entry of `key` when it holds `entry`.
  void erase_if_holds(std::string_view key, const Entry* entry) {
    if (slots_.empty()) return;
    Hash hash = hash_of(key);
    Slot& slot = slots_[probe(key, hash)];
    if (holds(slot, key, hash) && slot.entry == entry) slot.length = kErased;
  }

  // Drops the entry of `key`, whatever it holds.
  void erase(std::string_view key) {
    if (slots_.empty()) return;
    Hash hash = hash_of(key);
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
        visit(std::string_view(slot.key, slot.length), slot.entry);
      }
    }
  }

 private:
  static constexpr std::uint32_t kErased = UINT32_MAX;
  struct Slot {
    const char* key = nullptr;  // in keys_
    std::uint32_t hash = 0;     // the low half of the key's hash: enough to place it and to skip
    std::uint32_t length = 0;   // kErased for a removed entry
    Entry* entry = nullptr;     // null: never used
  };

  bool holds(const Slot& slot, std::string_view key, Hash hash) const {
    return slot.entry != nullptr && slot.length != kErased &&
           slot.hash == static_cast<std::uint32_t>(hash) && slot.length == key.size() &&
           std::string_view(slot.key, slot.length) == key;
  }

  // The slot holding `key`, else the first free one of its probe sequence.
  std::size_t probe(std::string_view key, Hash hash) const {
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
    // Keys stay where they are in the store; only the slots are laid out again.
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
  // Larger chunks than the list indexes take: this table files every id and edge key.
  KeyTextStore keys_{256 * 1024};
  std::size_t used_ = 0;  // slots ever filled, erased ones included
};

}  // namespace ostrel::lineage::resolver
