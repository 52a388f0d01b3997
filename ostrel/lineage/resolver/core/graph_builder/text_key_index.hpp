#pragma once
// An index from text keys to entries of the graph. A run files up to millions of long keys (ids
// and edge keys), so the table keeps no copy of them: each slot holds the key's fingerprint and
// its entry, and the table is open-addressed, so that a probe touches one slot.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "ostrel/lineage/resolver/core/graph_builder/key_text_hash.hpp"

namespace ostrel::lineage::resolver {

template <class Entry>
class TextKeyIndex {
 public:
  using Hash = KeyFingerprint;

  // Callers that look a key up and then file it hash it once and pass the hash to both.
  static Hash hash_of(std::string_view key) { return KeyFingerprint::of(key); }

  Entry* find(std::string_view key) const { return find(hash_of(key)); }
  Entry* find(std::string_view, Hash hash) const { return find(hash); }
  Entry* find(Hash hash) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[probe(hash)];
    return holds(slot, hash) ? slot.entry : nullptr;
  }

  bool contains(std::string_view key) const { return find(key) != nullptr; }

  // Files `entry` (not null) under `key`, replacing what an equal key held.
  void insert_or_assign(std::string_view key, Entry* entry) {
    insert_or_assign(hash_of(key), entry);
  }
  void insert_or_assign(std::string_view, Hash hash, Entry* entry) {
    insert_or_assign(hash, entry);
  }
  void insert_or_assign(Hash hash, Entry* entry) {
    if ((used_ + 1) * 10 >= slots_.size() * 7) grow();
    Slot& slot = slots_[probe(hash)];
    if (holds(slot, hash)) {
      slot.entry = entry;
      return;
    }
    if (slot.entry == nullptr) ++used_;
    slot = Slot{hash, entry};
  }

  // Drops the entry of `key` when it holds `entry`.
  void erase_if_holds(std::string_view key, const Entry* entry) {
    if (slots_.empty()) return;
    Hash hash = hash_of(key);
    Slot& slot = slots_[probe(hash)];
    if (holds(slot, hash) && slot.entry == entry) slot.entry = erased();
  }

  // Drops the entry of `key`, whatever it holds.
  void erase(std::string_view key) {
    if (slots_.empty()) return;
    Hash hash = hash_of(key);
    Slot& slot = slots_[probe(hash)];
    if (holds(slot, hash)) slot.entry = erased();
  }

  void clear() {
    slots_.clear();
    used_ = 0;
  }

  // Every live entry with the fingerprint of its key.
  void for_each(const std::function<void(Hash, Entry*)>& visit) const {
    for (const Slot& slot : slots_) {
      if (is_live(slot)) visit(slot.key, slot.entry);
    }
  }

 private:
  struct Slot {
    Hash key{};
    Entry* entry = nullptr;  // null: never used; erased(): a removed entry
  };

  // The mark of an erased slot: an address no entry has.
  static Entry* erased() {
    static const char mark = 0;
    return reinterpret_cast<Entry*>(const_cast<char*>(&mark));
  }
  static bool is_live(const Slot& slot) { return slot.entry != nullptr && slot.entry != erased(); }
  static bool holds(const Slot& slot, Hash hash) { return is_live(slot) && slot.key == hash; }

  // The slot holding `hash`, else the first free one of its probe sequence.
  std::size_t probe(Hash hash) const {
    std::size_t mask = slots_.size() - 1;
    std::size_t free_slot = SIZE_MAX;
    for (std::size_t i = hash.hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.entry == nullptr) return free_slot == SIZE_MAX ? i : free_slot;
      if (slot.entry == erased()) {
        if (free_slot == SIZE_MAX) free_slot = i;
      } else if (slot.key == hash) {
        return i;
      }
    }
  }

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    used_ = 0;
    std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (!is_live(slot)) continue;
      std::size_t i = slot.key.hash & mask;
      while (slots_[i].entry != nullptr) i = (i + 1) & mask;
      slots_[i] = slot;
      ++used_;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;  // slots ever filled, erased ones included
};

}  // namespace ostrel::lineage::resolver
