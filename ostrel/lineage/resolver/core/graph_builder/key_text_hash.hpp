#pragma once
// The hash of the builder's own tables keyed by text: ids, fqns and edge keys, millions a run.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ostrel::lineage::resolver {

// A 64-bit hash of a text, 16 bytes a step. Nothing reads the tables in hash order, so its values
// need not match any other hash.
inline std::uint64_t hash_key_text(std::string_view text) {
  constexpr std::uint64_t kOdd1 = 0xa0761d6478bd642full;
  constexpr std::uint64_t kOdd2 = 0xe7037ed1a0b428dbull;
  constexpr std::uint64_t kOdd3 = 0x8ebc6af09c88c6e3ull;
  auto fold = [](std::uint64_t a, std::uint64_t b) {
    unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
  };
  auto load64 = [](const char* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  auto load32 = [](const char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return std::uint64_t{value};
  };
  const char* at = text.data();
  std::size_t left = text.size();
  std::uint64_t seed = kOdd3 ^ text.size();
  for (; left > 16; at += 16, left -= 16) seed = fold(load64(at) ^ kOdd1, load64(at + 8) ^ seed);
  std::uint64_t low = 0;
  std::uint64_t high = 0;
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
  return fold(fold(low ^ kOdd1, high ^ seed) ^ kOdd2, kOdd3 ^ text.size());
}

// For hash tables searched by any string kind.
struct KeyTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return hash_key_text(text); }
};

}  // namespace ostrel::lineage::resolver
