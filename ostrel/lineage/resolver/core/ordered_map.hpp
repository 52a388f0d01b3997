#pragma once
// A text-keyed map that keeps insertion order; storing under a present key keeps the key's place.
// Scopes and table sources file names this way so that every iteration order is the order of
// definition.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ostrel/util/text_hash.hpp"

namespace ostrel::lineage::resolver {

template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) insert_or_assign(entry.first, entry.second);
  }

  void insert_or_assign(std::string_view key, V value) {
    std::size_t found = position(key);
    if (found != npos) {
      entries_[found].second = std::move(value);
      return;
    }
    entries_.emplace_back(std::string(key), std::move(value));
    if (!index_.empty()) {
      index_.emplace(entries_.back().first, entries_.size() - 1);
    } else if (entries_.size() == kIndexedFrom) {
      for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
    }
  }

  // The key's place in insertion order, or npos.
  std::size_t position(std::string_view key) const {
    if (index_.empty()) {
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first == key) return i;
      }
      return npos;
    }
    auto found = index_.find(key);
    return found == index_.end() ? npos : found->second;
  }
  const Entry& at_position(std::size_t position) const { return entries_[position]; }

  const V* find(std::string_view key) const {
    std::size_t found = position(key);
    return found == npos ? nullptr : &entries_[found].second;
  }
  V* find(std::string_view key) {
    std::size_t found = position(key);
    return found == npos ? nullptr : &entries_[found].second;
  }
  bool contains(std::string_view key) const { return position(key) != npos; }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
    return a.entries_ == b.entries_;
  }

 private:
  // Most maps hold a table's columns or a query's names: searched in order until they grow
  // this large, then through a hash index.
  static constexpr std::size_t kIndexedFrom = 16;

  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> index_;
};

}  // namespace ostrel::lineage::resolver
