#pragma once
// An insertion-ordered text-to-text table, as the dialect settings' mappings are dictionaries
// whose order shows (an inverse mapping keeps the last key of a repeated value).
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sqlkit/tokens/text_table.hpp"

namespace sqlkit {

class TextMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  TextMap() = default;
  // As a dictionary display: a repeated key keeps its first place and takes the last value.
  // The base tables hold about a hundred entries, too many to look each one up in turn.
  TextMap(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
    entries_.reserve(entries.size());
    TextTable<size_t> positions;
    positions.reserve(entries.size());
    for (const auto& [key, value] : entries) {
      const auto [at, added] = positions.emplace(key, entries_.size());
      if (added) {
        entries_.emplace_back(std::string(key), std::string(value));
      } else {
        entries_[at->second].second = value;
      }
    }
  }

  // The value under `key`, or null.
  const std::string* get(std::string_view key) const {
    for (const auto& entry : entries_) {
      if (entry.first == key) return &entry.second;
    }
    return nullptr;
  }
  bool contains(std::string_view key) const { return get(key) != nullptr; }

  // Replaces the value of an existing key in place, else appends (a dictionary's assignment).
  void set(std::string_view key, std::string_view value) {
    for (auto& entry : entries_) {
      if (entry.first == key) {
        entry.second = value;
        return;
      }
    }
    entries_.emplace_back(std::string(key), std::string(value));
  }

  bool erase(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == key) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }

  // Value-to-key table; where values repeat, the last key wins.
  TextMap inverted() const {
    TextMap out;
    for (const auto& [key, value] : entries_) out.set(value, key);
    return out;
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  bool operator==(const TextMap&) const = default;

 private:
  std::vector<Entry> entries_;
};

// The entries of a TextMap grouped by their key's first byte, for scans that try every key at
// each position of a text (the time formats): each position then looks only at the keys that
// can match there. Built per scan, as the maps are small and copied with the settings.
class FirstByteIndex {
 public:
  explicit FirstByteIndex(const TextMap& map)
      : entries_(map.empty() ? nullptr : &*map.begin()), next_(map.size(), kNone) {
    heads_.fill(kNone);
    // Backwards, so that each chain lists its entries in map order.
    for (size_t i = next_.size(); i-- > 0;) {
      const std::string& key = entries_[i].first;
      if (key.empty()) continue;
      const auto first = static_cast<unsigned char>(key[0]);
      next_[i] = heads_[first];
      heads_[first] = static_cast<uint32_t>(i);
    }
  }

  // Calls `visit(entry)` for each entry whose key starts with `c`, in map order, until it
  // returns false.
  template <class Visit>
  void for_each_starting_with(char c, Visit&& visit) const {
    for (uint32_t i = heads_[static_cast<unsigned char>(c)]; i != kNone; i = next_[i]) {
      if (!visit(entries_[i])) return;
    }
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  const TextMap::Entry* entries_;  // the map's, which sit in one vector
  std::array<uint32_t, 256> heads_;
  std::vector<uint32_t> next_;
};

}  // namespace sqlkit
