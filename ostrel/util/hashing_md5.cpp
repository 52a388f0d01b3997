/*
 * Computes MD5 over 64-byte blocks. Both the incremental path and the one-pass path run whole
 * blocks through the same compression function, then hand the remaining bytes and the total length
 * to a shared tail routine that pads them. The four state words are finally written out as 16
 * bytes, which can be rendered as hex digits.
 */
#include "ostrel/util/hashing_md5.hpp"

#include <algorithm>
#include <cstring>

namespace ostrel::hashing {
namespace {

// One additive constant per step, indexed by step number; altering an entry changes the digests.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Rotation amounts, one row per round of 16 steps. They lie between 4 and 23, within what
// rotate_left can take.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// `bits` must be 1 to 31: at 0 the right shift would be by 32, which is undefined for a 32-bit
// value.
inline std::uint32_t rotate_left(std::uint32_t value, int bits) {
  return (value << bits) | (value >> (32 - bits));
}

// Built byte by byte, so neither the host's byte order nor the alignment of `bytes` matters: 01 02
// 03 04 gives 0x04030201.
inline std::uint32_t load_le32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The 64 steps unrolled, so that every shift and word index is a constant: ids are digested
// millions of times a run.
template <int Step>
inline void md5_step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                     const std::uint32_t* words) {
  std::uint32_t mixed;
  int word;
  if constexpr (Step < 16) {
    // A bitwise choice without a branch: where a bit of b is set the result takes c's bit,
    // elsewhere d's.
    mixed = d ^ (b & (c ^ d));
    word = Step;
  } else if constexpr (Step < 32) {
    mixed = c ^ (d & (b ^ c));
    // The mask wraps the index into the 16 words: step 16 reads word 1 and step 17 word 6.
    word = (5 * Step + 1) & 15;
  } else if constexpr (Step < 48) {
    mixed = b ^ c ^ d;
    word = (3 * Step + 5) & 15;
  } else {
    mixed = c ^ (b | ~d);
    word = (7 * Step) & 15;
  }
  a = b + rotate_left(a + mixed + kSine[Step] + words[word], kShift[Step]);
}

// Four steps rotate the roles of a, b, c and d once round.
template <int First>
inline void md5_steps(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                      const std::uint32_t* words) {
  md5_step<First>(a, b, c, d, words);
  md5_step<First + 1>(d, a, b, c, words);
  md5_step<First + 2>(c, d, a, b, words);
  md5_step<First + 3>(b, c, d, a, words);
  // The recursion ends at First = 60. The compile-time test also keeps step 64, which would index
  // past both tables, from being instantiated.
  if constexpr (First + 4 < 64) md5_steps<First + 4>(a, b, c, d, words);
}

// Reads exactly 64 bytes at `block` and adds the result to the previous state, so blocks must come
// in message order.
void compress(std::uint32_t* state, const unsigned char* block) {
  std::uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = load_le32(block + 4 * i);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  md5_steps<0>(a, b, c, d, words);
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

// The final one or two blocks: the `size` (< 64) buffered bytes, the 0x80 marker, zeros and the
// length in bits.
void compress_tail(std::uint32_t* state, const unsigned char* tail, std::size_t size,
                   std::uint64_t total_bytes) {
  unsigned char blocks[128] = {};
  std::memcpy(blocks, tail, size);
  blocks[size] = 0x80;
  // The marker and the 8-byte length must both fit. With 55 bytes the marker sits at 55 and the
  // length at 56, in one block; with 56 the length moves to 120, at the end of a second block.
  std::size_t length_at = size < 56 ? 56 : 120;
  const std::uint64_t bit_length = total_bytes * 8;
  for (int i = 0; i < 8; ++i)
    blocks[length_at + i] = static_cast<unsigned char>(bit_length >> (8 * i));
  compress(state, blocks);
  if (length_at == 120) compress(state, blocks + 64);
}

Md5::Digest digest_of(const std::uint32_t* state) {
  Md5::Digest digest;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<unsigned char>(state[i] >> (8 * j));
  }
  return digest;
}

}  // namespace

// Keeps `buffered_` below 64 between calls: a partly filled buffer is topped up first, whole
// blocks are then compressed straight from the input, and the rest is stored.
void Md5::update(std::string_view data) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t size = data.size();
  total_bytes_ += size;
  if (buffered_ > 0) {
    std::size_t take = std::min(size, sizeof buffer_ - buffered_);
    std::memcpy(buffer_ + buffered_, bytes, take);
    buffered_ += take;
    bytes += take;
    size -= take;
    if (buffered_ < sizeof buffer_) return;
    compress(state_, buffer_);
    buffered_ = 0;
  }
  for (; size >= sizeof buffer_; bytes += sizeof buffer_, size -= sizeof buffer_) {
    compress(state_, bytes);
  }
  if (size > 0) std::memcpy(buffer_, bytes, size);
  buffered_ = size;
}

// Padding is compressed into `state_` and nothing is reset, so the object cannot go on to digest
// more data.
Md5::Digest Md5::finish() {
  compress_tail(state_, buffer_, buffered_, total_bytes_);
  return digest_of(state_);
}

Md5::Digest Md5::of(std::string_view data) {
  Md5 md5;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  // Rounds down to a multiple of 64: 130 bytes give 128 here and a tail of 2.
  std::size_t whole = data.size() & ~std::size_t{63};
  for (std::size_t at = 0; at < whole; at += 64) compress(md5.state_, bytes + at);
  compress_tail(md5.state_, bytes + whole, data.size() - whole, data.size());
  return digest_of(md5.state_);
}

std::string hex_prefix(const Md5::Digest& digest, std::size_t digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (digits > 2 * digest.size()) digits = 2 * digest.size();
  char out[32];
  // An odd count rounds up to a whole byte: 11 digits convert 6 bytes into 12 characters, of which
  // 11 are returned. The cap above keeps the writes inside `out`.
  for (std::size_t i = 0; i < (digits + 1) / 2; ++i) {
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 0x0F];
  }
  return std::string(out, digits);
}

}  // namespace ostrel::hashing
