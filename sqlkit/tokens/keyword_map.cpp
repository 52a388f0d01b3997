#include "sqlkit/tokens/keyword_map.hpp"

#include <algorithm>
#include <cstring>
#include <map>

namespace sqlkit::tokens_detail {

void KeywordMap::build(const std::vector<std::pair<std::string, TokenType>>& entries) {
  entries_ = entries;
  max_length_ = 0;
  for (const auto& entry : entries_) max_length_ = std::max(max_length_, entry.first.size());
  size_t capacity = 16;
  shift_ = 60;
  while (capacity < entries_.size() * 2) {
    capacity <<= 1;
    --shift_;
  }
  slots_.assign(capacity, Slot{});
  mask_ = capacity - 1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const uint64_t h = hash(entries_[i].first);
    size_t slot = slot_of(h);
    while (slots_[slot].entry != -1) slot = (slot + 1) & mask_;
    slots_[slot] = Slot{tag_of(h), static_cast<int32_t>(i)};
  }
}

const TokenType* KeywordMap::find_upper(std::string_view word, uint64_t hash) const {
  if (word.size() > max_length_) return nullptr;
  for (size_t slot = slot_of(hash);; slot = (slot + 1) & mask_) {
    const int32_t index = slots_[slot].entry;
    if (index < 0) return nullptr;
    if (slots_[slot].tag != tag_of(hash)) continue;
    const std::string& key = entries_[index].first;
    if (key.size() != word.size()) continue;
    size_t i = 0;
    while (i < key.size() && key[i] == ascii_upper(word[i])) ++i;
    if (i == key.size()) return &entries_[index].second;
  }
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
