/*
 * Checks the in-process MD5 against OpenSSL for the incremental and one-pass routes, for input
 * split into parts, and for shortened hex output.
 */
#include "ostrel/util/hashing_md5.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "ostrel/util/hashing.hpp"

namespace ostrel::hashing {
namespace {

// The reference value shares hex_prefix with the code under test, so the fixed strings in the last
// test are what check the hex conversion itself.
std::string openssl_md5_hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EXPECT_EQ(EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr), 1);
  Md5::Digest copy{};
  std::copy(digest, digest + 16, copy.begin());
  return hex_prefix(copy, 32);
}

// Every length around the block and padding boundaries, with random bytes (NUL included).
TEST(Md5, MatchesOpenSslOnEveryLengthUpToSeveralBlocks) {
  // A fixed seed repeats the same bytes on each run, so a reported length can be reproduced.
  std::mt19937 random(20240101);
  for (std::size_t length = 0; length <= 300; ++length) {
    std::string data(length, '\0');
    for (char& byte : data) byte = static_cast<char>(random() & 0xFF);
    EXPECT_EQ(md5_hex(data), openssl_md5_hex(data)) << "length " << length;
    EXPECT_EQ(hex_prefix(Md5::of(data), 32), openssl_md5_hex(data)) << "length " << length;
  }
  // Leaves a 3-byte tail after 15,625 whole blocks.
  std::string large(1'000'003, 'x');
  EXPECT_EQ(md5_hex(large), openssl_md5_hex(large));
  EXPECT_EQ(hex_prefix(Md5::of(large), 32), openssl_md5_hex(large));
}

TEST(Md5, PartsFedSeparatelyDigestLikeTheirConcatenation) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string whole;
    Md5 md5;
    // Zero to five parts of 0 to 89 bytes, so a round may feed nothing, leave the buffer part full
    // or cross a block boundary.
    for (std::size_t parts = random() % 6; parts > 0; --parts) {
      std::string part(random() % 90, '\0');
      for (char& byte : part) byte = static_cast<char>('a' + random() % 26);
      md5.update(part);
      whole += part;
    }
    EXPECT_EQ(hex_prefix(md5.finish(), 32), openssl_md5_hex(whole));
  }
}

TEST(Md5, HexPrefixKeepsTheLeadingDigits) {
  Md5 md5;
  md5.update("abc");
  Md5::Digest digest = md5.finish();
  EXPECT_EQ(hex_prefix(digest, 12), "900150983cd2");
  EXPECT_EQ(hex_prefix(digest, 11), "900150983cd");
  EXPECT_EQ(hex_prefix(digest, 0), "");
  // A request beyond 32 digits returns the whole digest.
  EXPECT_EQ(hex_prefix(digest, 99), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace ostrel::hashing
