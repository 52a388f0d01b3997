#pragma once
// Hash tables keyed by text, for the dialects' word tables: built once at start-up, then only
// searched. The entries sit in one vector and an open-addressing index of positions finds them,
// so that building a table of hundreds of words costs no allocation per word and a search
// follows no node pointers. Searches take a string_view: no std::string is built to look up.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sqlkit/tokens/errors.hpp"

namespace sqlkit {

namespace text_table_detail {

// FNV-1a: the words are short, and a multiply per byte beats a general-purpose hash on them.
inline uint32_t hash_text(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// The index over a vector of entries whose key `KeyOf` gives. Slot values are entry positions
// plus one; zero marks an empty slot. Removal moves the last entry into the gap, so the order
// of the entries is not the order they were added in.
template <typename Entry, typename KeyOf>
class TextIndex {
 public:
  using value_type = Entry;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  void reserve(size_t count) {
    entries_.reserve(count);
    if (slot_count_for(count) > slots_.size()) rebuild(slot_count_for(count));
  }
  void clear() {
    entries_.clear();
    slots_.clear();
  }

  iterator find(std::string_view key) {
    const size_t slot = slot_of(key);
    return slot == kNone ? end() : begin() + (slots_[slot] - 1);
  }
  const_iterator find(std::string_view key) const {
    const size_t slot = slot_of(key);
    return slot == kNone ? end() : begin() + (slots_[slot] - 1);
  }
  bool contains(std::string_view key) const { return slot_of(key) != kNone; }
  size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }

  size_t erase(std::string_view key) {
    size_t slot = slot_of(key);
    if (slot == kNone) return 0;
    const uint32_t position = slots_[slot] - 1;
    remove_slot(slot);
    const uint32_t last = static_cast<uint32_t>(entries_.size() - 1);
    if (position != last) {
      slots_[slot_of(KeyOf{}(entries_[last]))] = position + 1;
      entries_[position] = std::move(entries_[last]);
    }
    entries_.pop_back();
    return 1;
  }

  bool operator==(const TextIndex& other) const {
    if (size() != other.size()) return false;
    for (const Entry& entry : entries_) {
      auto it = other.find(KeyOf{}(entry));
      if (it == other.end() || !(*it == entry)) return false;
    }
    return true;
  }

 protected:
  // The entry under `key`, added by `make` when absent; whether it was added.
  template <typename Make>
  std::pair<iterator, bool> find_or_add(std::string_view key, Make&& make) {
    if (slots_.empty() || (entries_.size() + 1) * 2 > slots_.size()) {
      rebuild(slot_count_for(entries_.size() + 1));
    }
    const uint32_t mask = static_cast<uint32_t>(slots_.size() - 1);
    for (uint32_t slot = hash_text(key) & mask;; slot = (slot + 1) & mask) {
      const uint32_t held = slots_[slot];
      if (held == 0) {
        entries_.push_back(make());
        slots_[slot] = static_cast<uint32_t>(entries_.size());
        return {begin() + (entries_.size() - 1), true};
      }
      if (KeyOf{}(entries_[held - 1]) == key) return {begin() + (held - 1), false};
    }
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // At most half full.
  static size_t slot_count_for(size_t count) {
    size_t slots = 16;
    while (slots < count * 2) slots *= 2;
    return slots;
  }

  size_t slot_of(std::string_view key) const {
    if (slots_.empty()) return kNone;
    const uint32_t mask = static_cast<uint32_t>(slots_.size() - 1);
    for (uint32_t slot = hash_text(key) & mask;; slot = (slot + 1) & mask) {
      const uint32_t held = slots_[slot];
      if (held == 0) return kNone;
      if (KeyOf{}(entries_[held - 1]) == key) return slot;
    }
  }

  void rebuild(size_t slot_count) {
    slots_.assign(slot_count, 0);
    const uint32_t mask = static_cast<uint32_t>(slot_count - 1);
    for (uint32_t position = 0; position < entries_.size(); ++position) {
      uint32_t slot = hash_text(KeyOf{}(entries_[position])) & mask;
      while (slots_[slot] != 0) slot = (slot + 1) & mask;
      slots_[slot] = position + 1;
    }
  }

  // Empties `slot` and moves later members of its run back, so that every entry stays
  // reachable from its home slot without a marker for removed ones.
  void remove_slot(size_t slot) {
    const size_t mask = slots_.size() - 1;
    size_t hole = slot;
    for (size_t next = (hole + 1) & mask; slots_[next] != 0; next = (next + 1) & mask) {
      const size_t home = hash_text(KeyOf{}(entries_[slots_[next] - 1])) & mask;
      // The entry may fill the hole unless its home lies cyclically in (hole, next].
      const bool home_after_hole =
          hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
      if (!home_after_hole) {
        slots_[hole] = slots_[next];
        hole = next;
      }
    }
    slots_[hole] = 0;
  }

  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;
};

template <typename V>
struct FirstOf {
  std::string_view operator()(const std::pair<std::string, V>& entry) const { return entry.first; }
};
struct Itself {
  std::string_view operator()(const std::string& entry) const { return entry; }
};

}  // namespace text_table_detail

// Text -> value.
template <typename V>
class TextTable : public text_table_detail::TextIndex<std::pair<std::string, V>,
                                                      text_table_detail::FirstOf<V>> {
 public:
  TextTable() = default;
  // As a dictionary display: a repeated key keeps its last value.
  TextTable(std::initializer_list<std::pair<std::string_view, V>> entries) {
    this->reserve(entries.size());
    for (const auto& [key, value] : entries) (*this)[key] = value;
  }

  V& operator[](std::string_view key) {
    return this->find_or_add(key, [&] { return std::pair<std::string, V>(key, V()); })
        .first->second;
  }
  template <typename... Args>
  std::pair<typename TextTable::iterator, bool> emplace(std::string_view key, Args&&... args) {
    return this->find_or_add(
        key, [&] { return std::pair<std::string, V>(key, V(std::forward<Args>(args)...)); });
  }
  const V& at(std::string_view key) const {
    auto it = this->find(key);
    if (it == this->end()) throw KeyError("no entry for the key");
    return it->second;
  }
};

// A set of texts.
class TextSet : public text_table_detail::TextIndex<std::string, text_table_detail::Itself> {
 public:
  TextSet() = default;
  TextSet(std::initializer_list<std::string_view> texts) {
    reserve(texts.size());
    for (std::string_view text : texts) insert(text);
  }

  std::pair<iterator, bool> insert(std::string_view text) {
    return find_or_add(text, [&] { return std::string(text); });
  }
};

}  // namespace sqlkit
