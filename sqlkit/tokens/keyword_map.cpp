/*
 * Builds two lookup structures over keyword texts: a hash table from a whole word to its token
 * type, and a trie that is followed one character at a time and carries flags where keys end. Each
 * `build` discards the earlier contents and fills flat arrays linked by index.
 */
#include "sqlkit/tokens/keyword_map.hpp"

#include <algorithm>
#include <cstring>

namespace sqlkit::tokens_detail {

void KeywordMap::build(const std::vector<std::pair<std::string, TokenType>>& entries) {
  max_length_ = 0;
  rests_.clear();
  size_t capacity = 16;
  shift_ = 60;
  // Capacity is a power of two and at least twice the entry count, so probing always meets an
  // empty slot. `shift_` stays at 64 minus the capacity's log: 100 entries give 256 slots and a
  // shift of 56.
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
    // The slot holds only the packed start of a long key; the tail goes to `rests_`, under a
    // 16-bit index.
    if (key.size() > kPackedBytes) {
      s.rest = static_cast<uint16_t>(rests_.size());
      rests_.push_back(key.substr(kPackedBytes));
    }
  }
}

// Folds only `word`, so stored keys must be upper case already. There is no length check: `word`
// must be at least as long as the key.
bool KeywordMap::rest_equal(const Slot& slot, std::string_view word) const {
  const std::string& rest = rests_[slot.rest];
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != ascii_upper(word[kPackedBytes + i])) return false;
  }
  return true;
}

void KeywordTrie::build(const std::vector<std::pair<std::string, uint8_t>>& keys) {
  // The keys in order, so that those below any node form one run: the nodes are laid out depth
  // first from that, a node's edges side by side, with no structure built on the way.
  std::vector<const Key*> sorted;
  sorted.reserve(keys.size());
  prefixes_.reset();
  size_t characters = 0;  // at most one node and one edge per character
  for (const Key& entry : keys) {
    const std::string& key = entry.first;
    characters += key.size();
    if (key.size() >= 2) {
      // Records the first two bytes as one number, so "AS" sets bit 0x4153. One-character keys set
      // nothing.
      prefixes_.set((static_cast<size_t>(static_cast<unsigned char>(key[0])) << 8) |
                    static_cast<unsigned char>(key[1]));
    }
    sorted.push_back(&entry);
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const Key* a, const Key* b) { return a->first < b->first; });
  nodes_.clear();
  edges_.clear();
  nodes_.reserve(characters + 1);
  edges_.reserve(characters);
  add_node(sorted, 0);
  // Copies the root's edges into a table indexed by character, so the first step needs no edge
  // search.
  std::fill(std::begin(root_), std::end(root_), kNoNode);
  for (uint32_t i = 0; i < nodes_[kRoot].edge_count; ++i) {
    const Edge& edge = edges_[nodes_[kRoot].first_edge + i];
    root_[edge.c] = edge.child;
  }
}

// Adds the node for one shared prefix, then its subtrees, and returns its index. It relies on
// sorted keys, where equal next characters are neighbours. Duplicate keys end at one node and
// their flags are combined.
int32_t KeywordTrie::add_node(std::span<const Key* const> keys, size_t depth) {
  // `keys` share their first `depth` characters; those that end there sort first.
  const auto id = static_cast<int32_t>(nodes_.size());
  nodes_.emplace_back();
  size_t begin = 0;
  uint8_t flags = 0;
  while (begin < keys.size() && keys[begin]->first.size() == depth) flags |= keys[begin++]->second;
  auto char_at = [&](size_t i) { return static_cast<unsigned char>(keys[i]->first[depth]); };
  auto run_end = [&](size_t i) {
    const unsigned char c = char_at(i);
    while (i < keys.size() && char_at(i) == c) ++i;
    return i;
  };
  uint32_t children = 0;
  for (size_t i = begin; i < keys.size(); i = run_end(i)) ++children;
  const auto first_edge = static_cast<uint32_t>(edges_.size());
  // Written by index, since a reference would dangle once the recursion grows `nodes_`.
  nodes_[id] = Node{first_edge, children, flags};
  // Reserves this node's edges before recursing, so they stay side by side and the descendants'
  // edges follow. For AS, AT and B, the root has edges 0 and 1, and A has 2 and 3.
  edges_.resize(first_edge + children);
  uint32_t edge = first_edge;
  for (size_t i = begin; i < keys.size();) {
    const size_t end = run_end(i);
    const unsigned char c = char_at(i);
    const int32_t child = add_node(keys.subspan(i, end - i), depth + 1);
    edges_[edge++] = Edge{c, child};
    i = end;
  }
  return id;
}

}  // namespace sqlkit::tokens_detail
