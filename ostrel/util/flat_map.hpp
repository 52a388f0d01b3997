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

// The defaults let a table keyed by std::string be searched with a std::string_view.
template <class Key, class Value, class Hash = TextHash, class KeyEqual = std::equal_to<>>
using FlatMap = tsl::robin_map<Key, Value, Hash, KeyEqual, std::allocator<std::pair<Key, Value>>,
                               /*StoreHash=*/true>;

template <class Key, class Hash = TextHash, class KeyEqual = std::equal_to<>>
using FlatSet = tsl::robin_set<Key, Hash, KeyEqual, std::allocator<Key>, /*StoreHash=*/true>;

}  // namespace ostrel
