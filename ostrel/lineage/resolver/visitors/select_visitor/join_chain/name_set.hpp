#pragma once
// A set of texts held by view that remembers the order they came in, so that every walk over it
// is the same on every run. The texts outlive the set.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "ostrel/util/flat_map.hpp"

namespace ostrel::lineage::resolver {

class NameSet {
 public:
  NameSet() = default;
  NameSet(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) insert(name);
  }

  // Whether `name` was new.
  bool insert(std::string_view name) {
    // Once indexed, the index's own insert tells whether the name is new: one probe, not two.
    if (index_) {
      if (!index_insert(name)) return false;
      order_.push_back(name);
      return true;
    }
    if (walk_contains(name)) return false;
    // Grown one step at a time, a set of a handful of names would be reallocated four times.
    if (order_.empty()) order_.reserve(kFirstCapacity);
    order_.push_back(name);
    if (order_.size() > kWalkedSize) {
      index_.emplace();
      index_->reserve(2 * order_.size());
      index_->insert(order_.begin(), order_.end());
    }
    return true;
  }
  void insert_all(const NameSet& other) {
    for (std::string_view name : other.order_) insert(name);
  }
  bool contains(std::string_view name) const {
    if (index_) return index_contains(name);
    return walk_contains(name);
  }
  const std::vector<std::string_view>& items() const { return order_; }

 private:
  // A join step's sets mostly hold a handful of names, or a few dozen when its tables have known
  // columns, which a walk finds sooner than a hash probe; those of a join of many tables hold
  // thousands.
  static constexpr std::size_t kWalkedSize = 32;
  static constexpr std::size_t kFirstCapacity = 8;

  // Apart, so that the walk of a small set saves no registers for a hash probe.
  [[gnu::noinline]] bool index_contains(std::string_view name) const {
    return index_->contains(name);
  }
  [[gnu::noinline]] bool index_insert(std::string_view name) { return index_->insert(name).second; }
  bool walk_contains(std::string_view name) const {
    // The names held mostly differ in size from the one asked about: few bytes are compared.
    for (std::string_view held : order_) {
      if (held.size() == name.size() && held == name) return true;
    }
    return false;
  }

  std::vector<std::string_view> order_;
  std::optional<FlatSet<std::string_view>> index_;  // once the set outgrows a walk
};

}  // namespace ostrel::lineage::resolver
