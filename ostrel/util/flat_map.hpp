#pragma once
// Open-addressing hash tables for large indexes keyed by text. Entries sit in one array, and a
// probe compares the stored hash before it reads a key's text, so a lookup costs a cache miss or
// two instead of one per bucket, node and key. Unlike the standard containers, inserting may move
// entries (references and iterators do not survive it) and an iterator's mapped value is reached
// through `it.value()`.
#include <tsl/robin_map.h>
#include <tsl/robin_set.h>

#include <functional>
#include <memory>
#include <utility>

#include "ostrel/util/text_hash.hpp"

namespace ostrel {

// The tables hold up to millions of entries: filled to 80% before they grow, they take little
// more memory than node-based maps, and probes stay short since each entry sits near its home
// slot and stored hashes rule out the others.
inline constexpr float FLAT_MAX_LOAD = 0.8f;

// The defaults let a table keyed by std::string be searched with a std::string_view.
template <class Key, class Value, class Hash = TextHash, class KeyEqual = std::equal_to<>>
class FlatMap : public tsl::robin_map<Key, Value, Hash, KeyEqual,
                                      std::allocator<std::pair<Key, Value>>, /*StoreHash=*/true> {
 public:
  FlatMap() { this->max_load_factor(FLAT_MAX_LOAD); }
};

template <class Key, class Hash = TextHash, class KeyEqual = std::equal_to<>>
class FlatSet
    : public tsl::robin_set<Key, Hash, KeyEqual, std::allocator<Key>, /*StoreHash=*/true> {
 public:
  FlatSet() { this->max_load_factor(FLAT_MAX_LOAD); }
};

}  // namespace ostrel
