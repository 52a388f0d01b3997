#pragma once
// An index from text keys to entries of the graph. A run files up to millions of long keys (ids
// and edge keys), so the table keeps no copy of them: each slot holds what it keeps of the key's
// fingerprint and its entry, 16 bytes, and the table is open-addressed, so that a probe touches
// one slot.
#include <cassert>
#include <cstdint>
#include <functional>
#include <string_view>

#include "ostrel/util/key_text_hash.hpp"
#include "ostrel/util/open_addressing.hpp"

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
    return holds(slot, hash) ? entry_of(slot) : nullptr;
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
    assert((address_of(entry) & ~kAddressMask) == 0);
    if ((used_ + 1) * kMaxLoadDenominator >= slots_.size() * kMaxLoadNumerator) grow();
    Slot& slot = slots_[probe(hash)];
    if (slot.filed == 0) ++used_;
    slot = Slot{hash.check, tag_of(hash) | address_of(entry)};
  }

  // Drops the entry of `key` when it holds `entry`.
  void erase_if_holds(std::string_view key, const Entry* entry) {
    if (slots_.empty()) return;
    Hash hash = hash_of(key);
    Slot& slot = slots_[probe(hash)];
    if (holds(slot, hash) && entry_of(slot) == entry) slot.filed = kErased;
  }

  // Drops the entry of `key`, whatever it holds.
  void erase(std::string_view key) {
    if (slots_.empty()) return;
    Hash hash = hash_of(key);
    Slot& slot = slots_[probe(hash)];
    if (holds(slot, hash)) slot.filed = kErased;
  }

  void clear() {
    slots_.clear();
    used_ = 0;
  }

  // Every live entry with what the table keeps of its key's fingerprint: passed to
  // `insert_or_assign` or `find`, it stands for the key as the whole fingerprint does.
  void for_each(const std::function<void(Hash, Entry*)>& visit) const {
    for (const Slot& slot : slots_) {
      if (is_live(slot)) visit(Hash{slot.filed & ~kAddressMask, slot.check}, entry_of(slot));
    }
  }

 private:
  // User-space addresses leave the top bits of a pointer unused; they carry the top bits of the
  // fingerprint's hash. The check places a key, so that growing needs nothing more, and check
  // and tag together tell keys apart.
  // Filled to 85% before it grows: a run's million edge keys fit a table of 2^20 slots, and a
  // probe still reads a few neighbouring slots, mostly of one or two cache lines.
  static constexpr std::size_t kMaxLoadNumerator = 17;
  static constexpr std::size_t kMaxLoadDenominator = 20;
  static constexpr int kAddressBits = 48;
  static constexpr std::uint64_t kAddressMask = (std::uint64_t{1} << kAddressBits) - 1;
  static_assert(sizeof(Entry*) == sizeof(std::uint64_t));

  struct Slot {
    std::uint64_t check = 0;
    std::uint64_t filed = 0;  // tag and address; 0: never used; kErased: a removed entry
  };
  // No entry lives at address 1.
  static constexpr std::uint64_t kErased = 1;

  static std::uint64_t tag_of(Hash hash) { return hash.hash & ~kAddressMask; }
  static std::uint64_t address_of(const Entry* entry) {
    return reinterpret_cast<std::uintptr_t>(entry);
  }
  static Entry* entry_of(const Slot& slot) {
    return reinterpret_cast<Entry*>(static_cast<std::uintptr_t>(slot.filed & kAddressMask));
  }
  static bool is_live(const Slot& slot) { return slot.filed > kErased; }
  static bool same_key(const Slot& slot, Hash hash) {
    return slot.check == hash.check && (slot.filed & ~kAddressMask) == tag_of(hash);
  }
  static bool holds(const Slot& slot, Hash hash) { return is_live(slot) && same_key(slot, hash); }

  // The slot holding `hash`, else the first free one of its probe sequence.
  std::size_t probe(Hash hash) const {
    std::size_t mask = slots_.size() - 1;
    std::size_t free_slot = SIZE_MAX;
    for (std::size_t i = hash.check & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.filed == 0) return free_slot == SIZE_MAX ? i : free_slot;
      if (slot.filed == kErased) {
        if (free_slot == SIZE_MAX) free_slot = i;
      } else if (same_key(slot, hash)) {
        return i;
      }
    }
  }

  void grow() {
    used_ =
        open_addressing::double_size(slots_, is_live, [](const Slot& slot) { return slot.check; });
  }

  open_addressing::Slots<Slot> slots_;
  std::size_t used_ = 0;  // slots ever filled, erased ones included
};

}  // namespace ostrel::lineage::resolver
