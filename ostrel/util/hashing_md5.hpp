#pragma once
// MD5 computed in process: ids are md5 prefixes of short texts, millions a run, and a library
// call per id costs more in context set-up than the digest itself.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::hashing {

// Incremental MD5: feed parts with `update`, read the digest once with `finish`.
class Md5 {
 public:
  using Digest = std::array<unsigned char, 16>;

  void update(std::string_view data);
  Digest finish();

  // The digest of one text in one pass: no buffering, the tail padded in place.
  static Digest of(std::string_view data);

 private:
  std::uint32_t state_[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  unsigned char buffer_[64] = {};
  std::size_t buffered_ = 0;
  std::uint64_t total_bytes_ = 0;
};

// The first `digits` lower-case hex digits of the digest (at most 32).
std::string hex_prefix(const Md5::Digest& digest, std::size_t digits);

}  // namespace ostrel::hashing
