#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sqlkit/tokens/token_type.hpp"

namespace sqlkit::tokens_detail {

// A flat open-addressing hash from upper-case keyword to token type. Lookups upper-case the
// probe on the fly, so finding a word of the text allocates nothing.
class KeywordMap {
 public:
  void build(const std::vector<std::pair<std::string, TokenType>>& entries);

  // The type of `word` upper-cased (ASCII letters), or nullptr when it is no keyword.
  const TokenType* find_upper(std::string_view word) const { return find_upper(word, hash(word)); }
  // The same, given hash(word) computed on the way, e.g. while scanning the word.
  const TokenType* find_upper(std::string_view word, uint64_t hash) const;

  // A case-blind hash, cheap enough to fold into the scan of a word: hash_step over its bytes.
  static constexpr uint64_t kHashSeed = 5381;
  static uint64_t hash_step(uint64_t h, unsigned char c) { return h * 33 + (c | 0x20); }
  static uint64_t hash(std::string_view word) {
    uint64_t h = kHashSeed;
    for (char c : word) h = hash_step(h, static_cast<unsigned char>(c));
    return h;
  }

 private:
  size_t slot_of(uint64_t hash) const { return (hash * 0x9E3779B97F4A7C15ull) >> shift_; }

  // Slots hold part of the hash so that a probe rejects other words without comparing text;
  // eight bytes each keep the table small enough to stay in the first-level cache.
  struct Slot {
    uint32_t tag = 0;
    int32_t entry = -1;  // index into entries_, -1 empty
  };
  static uint32_t tag_of(uint64_t hash) { return static_cast<uint32_t>(hash); }
  std::vector<std::pair<std::string, TokenType>> entries_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  int shift_ = 64;
  size_t max_length_ = 0;
};

// The greedy-match trie over upper-case keys; the root is a direct table.
class KeywordTrie {
 public:
  static constexpr int32_t kNoNode = -1;
  static constexpr int32_t kRoot = 0;

  // Terminal flag: the key also opens a quote, a prefixed string or a comment.
  static constexpr uint8_t kTerminal = 1;
  static constexpr uint8_t kOpener = 2;

  void build(const std::vector<std::pair<std::string, uint8_t>>& keys);

  int32_t child(int32_t node, unsigned char c) const {
    if (node == kRoot) return root_[c];
    const Node& n = nodes_[node];
    for (uint32_t i = n.first_edge, e = n.first_edge + n.edge_count; i < e; ++i) {
      if (edges_[i].c == c) return edges_[i].child;
    }
    return kNoNode;
  }
  uint8_t flags(int32_t node) const { return nodes_[node].flags; }
  // Whether some key starts with the two (upper-case) characters.
  bool has_prefix(unsigned char first, unsigned char second) const {
    return prefixes_[(static_cast<size_t>(first) << 8) | second];
  }

 private:
  struct Node {
    uint32_t first_edge = 0;
    uint32_t edge_count = 0;
    uint8_t flags = 0;
  };
  struct Edge {
    unsigned char c;
    int32_t child;
  };
  int32_t root_[256];
  std::bitset<65536> prefixes_;
  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
};

inline char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace sqlkit::tokens_detail
