#pragma once
// Fast hashes of texts for tables keyed by millions of texts a run: the graph builder's ids, fqns
// and edge keys, and the result's selection of shown nodes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ostrel {

namespace key_hash_detail {

inline constexpr std::uint64_t kOdd1 = 0xa0761d6478bd642full;
inline constexpr std::uint64_t kOdd2 = 0xe7037ed1a0b428dbull;
inline constexpr std::uint64_t kOdd3 = 0x8ebc6af09c88c6e3ull;
inline constexpr std::uint64_t kOdd4 = 0x589965cc75374cc3ull;

inline std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
  unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

inline std::uint64_t load64(const char* at) {
  std::uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline std::uint64_t load32(const char* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return std::uint64_t{value};
}

// The last 1 to 16 bytes of a text (none for an empty one) as two words.
inline void load_tail(const char* at, std::size_t left, std::uint64_t& low, std::uint64_t& high) {
  low = 0;
  high = 0;
  if (left >= 8) {
    low = load64(at);
    high = load64(at + left - 8);
  } else if (left >= 4) {
    low = load32(at);
    high = load32(at + left - 4);
  } else if (left > 0) {
    low = std::uint64_t(static_cast<unsigned char>(at[0])) << 16 |
          std::uint64_t(static_cast<unsigned char>(at[left / 2])) << 8 |
          static_cast<unsigned char>(at[left - 1]);
  }
}

}  // namespace key_hash_detail

// A 64-bit hash of a text, 16 bytes a step. Nothing reads the tables in hash order, so its values
// need not match any other hash.
inline std::uint64_t hash_key_text(std::string_view text) {
  using namespace key_hash_detail;
  const char* at = text.data();
  std::size_t left = text.size();
  std::uint64_t seed = kOdd3 ^ text.size();
  for (; left > 16; at += 16, left -= 16) seed = fold(load64(at) ^ kOdd1, load64(at + 8) ^ seed);
  std::uint64_t low;
  std::uint64_t high;
  load_tail(at, left, low, high);
  return fold(fold(low ^ kOdd1, high ^ seed) ^ kOdd2, kOdd3 ^ text.size());
}

// `hash_key_text` as the hash of a table keyed by text, hashed inline: large tables hash their
// keys millions of times.
struct KeyTextHash {
  std::size_t operator()(std::string_view text) const { return hash_key_text(text); }
};

// Two independent 64-bit hashes of a key text, taken in one pass. Tables that keep no copy of
// their keys take equal fingerprints for equal keys: the key index keeps and compares 80 of the
// bits, and among the few million keys of a run two different ones agree in them with a chance
// far below that of a memory fault.
struct KeyFingerprint {
  std::uint64_t hash = 0;   // places the key
  std::uint64_t check = 0;  // tells keys of one hash apart

  static KeyFingerprint of(std::string_view text) {
    using namespace key_hash_detail;
    const char* at = text.data();
    std::size_t left = text.size();
    std::uint64_t first = kOdd3 ^ text.size();
    std::uint64_t second = kOdd4 ^ text.size();
    for (; left > 16; at += 16, left -= 16) {
      std::uint64_t low = load64(at);
      std::uint64_t high = load64(at + 8);
      first = fold(low ^ kOdd1, high ^ first);
      second = fold(low ^ kOdd2, high ^ second);
    }
    std::uint64_t low;
    std::uint64_t high;
    load_tail(at, left, low, high);
    return {fold(fold(low ^ kOdd1, high ^ first) ^ kOdd2, kOdd3 ^ text.size()),
            fold(fold(low ^ kOdd2, high ^ second) ^ kOdd1, kOdd4 ^ text.size())};
  }
  friend bool operator==(const KeyFingerprint&, const KeyFingerprint&) = default;
};

}  // namespace ostrel
