#pragma once

#include <bit>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sqlkit/tokens/token_type.hpp"

namespace sqlkit::tokens_detail {

// A flat open-addressing hash from upper-case keyword to token type. Each slot holds the first
// sixteen bytes of its key packed into two words, so that a probe upper-cases and compares the
// word eight bytes at a time; finding a word of the text allocates nothing.
class KeywordMap {
 public:
  void build(const std::vector<std::pair<std::string, TokenType>>& entries);

  // The type of `word` upper-cased (ASCII letters), or nullptr when it is no keyword.
  [[gnu::always_inline]] const TokenType* find_upper(std::string_view word) const {
    if (word.size() > max_length_) return nullptr;
    return find_packed(word, pack_upper(word));
  }
  // The same for a word inside a text that goes on to `text_end`: the bytes after the word
  // may be read, which packs it with two plain loads.
  [[gnu::always_inline]] const TokenType* find_upper_within(std::string_view word,
                                                            const char* text_end) const {
    if (word.size() > max_length_) return nullptr;
    if (text_end - word.data() < static_cast<std::ptrdiff_t>(kPackedBytes)) {
      return find_packed(word, pack_upper(word));
    }
    const size_t n = word.size();
    const Packed packed{upper8(low_bytes(load(word.data(), 8), n)),
                        n > 8 ? upper8(low_bytes(load(word.data() + 8, 8), n - 8)) : 0};
    return find_packed(word, packed);
  }

 private:
  static constexpr size_t kPackedBytes = 16;
  static constexpr uint32_t kEmpty = UINT32_MAX;

  struct Packed {
    uint64_t head = 0;  // bytes 0-7, zero-filled past the end
    uint64_t next = 0;  // bytes 8-15
  };

  [[gnu::always_inline]] const TokenType* find_packed(std::string_view word,
                                                      const Packed& packed) const {
    for (size_t slot = slot_of(packed, word.size());; slot = (slot + 1) & mask_) {
      const Slot& s = slots_[slot];
      if (s.size == word.size() && s.head == packed.head && s.next == packed.next &&
          (word.size() <= kPackedBytes || rest_equal(s, word))) {
        return &s.type;
      }
      if (s.size == kEmpty) return nullptr;
    }
  }

  struct Slot {
    uint64_t head = 0;
    uint64_t next = 0;
    uint32_t size = kEmpty;
    TokenType type = TokenType::NONE;
    uint16_t rest = 0;  // index into rests_ of the bytes past the sixteenth
  };

  // Up to eight bytes as one word, without reading past them: two overlapping loads.
  static uint64_t load(const char* p, size_t n) {
    static_assert(std::endian::native == std::endian::little);
    if (n >= 8) {
      uint64_t v;
      std::memcpy(&v, p, 8);
      return v;
    }
    if (n >= 4) {
      uint32_t low, high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + n - 4, 4);
      return low | (static_cast<uint64_t>(high) << (8 * (n - 4)));
    }
    if (n == 0) return 0;
    const auto byte = [p](size_t i) { return static_cast<uint64_t>(static_cast<uint8_t>(p[i])); };
    return byte(0) | (byte(n / 2) << (8 * (n / 2))) | (byte(n - 1) << (8 * (n - 1)));
  }
  // The first `n` bytes of `x`, the others zero.
  static uint64_t low_bytes(uint64_t x, size_t n) {
    return n >= 8 ? x : x & ((uint64_t{1} << (8 * n)) - 1);
  }
  // ASCII letters of eight bytes upper-cased at once; other bytes unchanged.
  static uint64_t upper8(uint64_t x) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x80 * kOnes;
    const uint64_t low7 = x & ~kHigh;
    const uint64_t from_a = low7 + (0x80 - 'a') * kOnes;      // high bit: at least 'a'
    const uint64_t past_z = low7 + (0x80 - 'z' - 1) * kOnes;  // high bit: beyond 'z'
    return x ^ (((from_a & ~past_z & ~x) & kHigh) >> 2);
  }
  static Packed pack(std::string_view word) {
    const size_t n = word.size();
    Packed packed{load(word.data(), n < 8 ? n : 8), 0};
    if (n > 8) packed.next = load(word.data() + 8, n < kPackedBytes ? n - 8 : 8);
    return packed;
  }
  static Packed pack_upper(std::string_view word) {
    const Packed packed = pack(word);
    return Packed{upper8(packed.head), upper8(packed.next)};
  }
  size_t slot_of(const Packed& packed, size_t size) const {
    const uint64_t mixed = packed.head ^ (packed.next * 0xC2B2AE3D27D4EB4Full) ^ size;
    return (mixed * 0x9E3779B97F4A7C15ull) >> shift_;
  }
  bool rest_equal(const Slot& slot, std::string_view word) const;

  std::vector<Slot> slots_;
  std::vector<std::string> rests_;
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
  // Whether no longer key goes on from the node.
  bool is_leaf(int32_t node) const { return nodes_[node].edge_count == 0; }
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
  using Key = std::pair<std::string, uint8_t>;
  // Lays out the node below which `keys` (in order) lie, and the nodes under it.
  int32_t add_node(std::span<const Key* const> keys, size_t depth);
  int32_t root_[256];
  std::bitset<65536> prefixes_;
  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
};

inline char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace sqlkit::tokens_detail
