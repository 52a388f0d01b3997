/*
 * Compares the hex digest functions with fixed expected values, covering empty, ASCII and
 * non-ASCII input as well as short and long HMAC keys.
 */
#include "ostrel/util/hashing.hpp"

#include <gtest/gtest.h>

namespace ostrel::hashing {
namespace {

TEST(Hashing, DigestsMatchPythonHashlib) {
  struct Case {
    std::string data, md5, sha1, sha256;
  };
  // The last text holds two characters that take six bytes in UTF-8, so its digests depend on the
  // compiler storing the literal in that encoding.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"\u00E9\U0001F600", "62b3afe3b01f6f80152b567d9b216cde",
       "9c286deb5d7549eafd1dcb2b58e0b573bc1b4a97",
       "1184d1f608158eea09d297565575892231550c403aaa913008d867a97cfd5c76"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(md5_hex(c.data), c.md5);
    EXPECT_EQ(sha1_hex(c.data), c.sha1);
    EXPECT_EQ(sha256_hex(c.data), c.sha256);
  }
}

// The 100-byte key exceeds SHA-256's 64-byte block, and its empty message checks that a MAC is
// still produced without data.
TEST(Hashing, HmacSha256MatchesPythonHmac) {
  EXPECT_EQ(hmac_sha256_hex("key", "The quick brown fox jumps over the lazy dog"),
            "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
  // Keys longer than the block size are hashed first.
  EXPECT_EQ(hmac_sha256_hex(std::string(100, 'k'), ""),
            "d46761768ee3c864fc76c08b3d73c8092853ae3fefa01b990963dfa2d56e7334");
}

}  // namespace
}  // namespace ostrel::hashing
