#include "sqlkit/tokens/keyword_map.hpp"

#include <algorithm>
#include <cstring>
#include <map>

namespace sqlkit::tokens_detail {

void KeywordMap::build(const std::vector<std::pair<std::string, TokenType>>& entries) {
  max_length_ = 0;
  rests_.clear();
  size_t capacity = 16;
  shift_ = 60;
  while (capacity < entries.size() * 2) {
    capacity <<= 1;
    --shift_;
  }
  slots_.assign(capacity, Slot{});
  mask_ = capacity - 1;
  for (const auto& [key, type] : entries) {
    max_length_ = std::max(max_length_, key.size());
    const Packed packed = pack(key);
    size_t slot = slot_of(packed, key.size());
    while (slots_[slot].size != kEmpty) slot = (slot + 1) & mask_;
    Slot& s = slots_[slot];
    s = Slot{packed.head, packed.next, static_cast<uint32_t>(key.size()), type, 0};
    if (key.size() > kPackedBytes) {
      s.rest = static_cast<uint16_t>(rests_.size());
      rests_.push_back(key.substr(kPackedBytes));
    }
  }
}

bool KeywordMap::rest_equal(const Slot& slot, std::string_view word) const {
  const std::string& rest = rests_[slot.rest];
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != ascii_upper(word[kPackedBytes + i])) return false;
  }
  return true;
}

void KeywordTrie::build(const std::vector<std::pair<std::string, uint8_t>>& keys) {
  // Build as nested maps first, then lay the nodes out flat, edges of a node side by side.
  struct Building {
    std::map<unsigned char, size_t> children;
    uint8_t flags = 0;
  };
  std::vector<Building> tree(1);
  prefixes_.reset();
  for (const auto& [key, flags] : keys) {
    if (key.size() >= 2) {
      prefixes_.set((static_cast<size_t>(static_cast<unsigned char>(key[0])) << 8) |
                    static_cast<unsigned char>(key[1]));
    }
    size_t node = 0;
    for (char ch : key) {
      auto c = static_cast<unsigned char>(ch);
      auto it = tree[node].children.find(c);
      if (it == tree[node].children.end()) {
        tree.emplace_back();
        it = tree[node].children.emplace(c, tree.size() - 1).first;
      }
      node = it->second;
    }
    tree[node].flags |= flags;
  }
  nodes_.assign(tree.size(), Node{});
  edges_.clear();
  std::fill(std::begin(root_), std::end(root_), kNoNode);
  for (size_t i = 0; i < tree.size(); ++i) {
    nodes_[i].flags = tree[i].flags;
    nodes_[i].first_edge = static_cast<uint32_t>(edges_.size());
    nodes_[i].edge_count = static_cast<uint32_t>(tree[i].children.size());
    for (const auto& [c, child] : tree[i].children) {
      edges_.push_back(Edge{c, static_cast<int32_t>(child)});
      if (i == 0) root_[c] = static_cast<int32_t>(child);
    }
  }
}

}  // namespace sqlkit::tokens_detail
