#pragma once
// The edge index: edge key -> edge. Keys are long (both endpoint ids and the texts), and a run
// writes up to millions of them, so they live side by side in one growing buffer and the table
// is open-addressed: a probe touches one slot and, when the hash matches, one key.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/models/graph_elements.hpp"

namespace ostrel::lineage::resolver {

class EdgeKeyIndex {
 public:
  LineageEdge* find(std::string_view key) const;
  // Files `edge` under `key`, replacing what an equal key held.
  void insert_or_assign(std::string_view key, LineageEdge* edge);
  // Drops the entry of `key` when it holds `edge`.
  void erase_if_holds(std::string_view key, const LineageEdge* edge);
  void clear();
  void for_each(const std::function<void(std::string_view, LineageEdge*)>& visit) const;

 private:
  static constexpr std::uint32_t kErased = UINT32_MAX;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint64_t offset = 0;     // of the key in keys_
    std::uint32_t length = 0;     // kErased for a removed entry
    LineageEdge* edge = nullptr;  // null: never used
  };

  // The slot holding `key`, else the first free one of its probe sequence.
  std::size_t probe(std::string_view key, std::uint64_t hash) const;
  bool holds(const Slot& slot, std::string_view key, std::uint64_t hash) const;
  void grow();

  std::vector<Slot> slots_;
  std::string keys_;
  std::size_t used_ = 0;  // slots ever filled, erased ones included
};

}  // namespace ostrel::lineage::resolver
