/*
 * Checks the token code against a published vector, then against damaged tokens, block boundaries
 * and malformed keys. The fixed time and vector go through encrypt_at, which makes its output
 * comparable character by character; encrypt, being random, is checked by length and round trip.
 */
#include "ostrel/storage/datasource_store/fernet.hpp"

#include <gtest/gtest.h>

namespace ostrel::storage {
namespace {

// The generation test vector published with the Fernet token format.
constexpr std::string_view VECTOR_KEY = "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=";
constexpr std::string_view VECTOR_TOKEN =
    "gAAAAAAdwJ6wAAECAwQFBgcICQoLDA0ODy021cpGVWKZ_eEwCGM4BLLF_5CV9dOPmrhuVUPgJobwOz7JcbmrR64jVmpU4I"
    "wqDA==";
constexpr std::uint64_t VECTOR_TIME = 499162800;  // 1985-10-26T01:20:00-07:00

std::string vector_iv() {
  std::string iv;
  // Bytes 0 to 15. The first is a zero byte, so the text is built by pushing, as a plain C string
  // would end there.
  for (char i = 0; i < 16; ++i) iv.push_back(i);
  return iv;
}

TEST(FernetTokens, PublishedVectorEncryptsAndDecryptsWithoutAgeLimit) {
  const Fernet cipher(VECTOR_KEY);
  EXPECT_EQ(cipher.encrypt_at("hello", VECTOR_TIME, vector_iv()), VECTOR_TOKEN);
  EXPECT_EQ(cipher.decrypt(VECTOR_TOKEN), "hello");
}

TEST(FernetTokens, AnythingButAnIntactTokenUnderTheKeyIsRefused) {
  const Fernet cipher(VECTOR_KEY);
  std::string mac_flipped(VECTOR_TOKEN);
  // Index 95 of 100 is in the last group without padding, so its six bits fall in byte 71, inside
  // the MAC at bytes 41 to 72.
  mac_flipped[mac_flipped.size() - 5] = mac_flipped[mac_flipped.size() - 5] == 'A' ? 'B' : 'A';
  std::string body_flipped(VECTOR_TOKEN);
  // Character 40 supplies the top bits of byte 30, which is ciphertext (bytes 25 to 40).
  body_flipped[40] = body_flipped[40] == 'A' ? 'B' : 'A';
  std::string version_changed(VECTOR_TOKEN);
  version_changed[0] = 'h';  // first byte 0x84
  // The entries fail at different steps: 60 characters decode to 45 bytes, too few; cutting four
  // leaves 72 bytes with a MAC that no longer matches; appending "AAAA" puts the padding in the
  // middle, which does not decode. The last is intact but made under another key.
  const std::vector<std::string> refused{
      mac_flipped,
      body_flipped,
      version_changed,
      std::string(VECTOR_TOKEN.substr(0, 60)),
      std::string(VECTOR_TOKEN.substr(0, VECTOR_TOKEN.size() - 4)),
      std::string(VECTOR_TOKEN) + "AAAA",
      "gAAAAAAdwJ6w!!!!",
      "",
      "not a token",
      Fernet(Fernet::generate_key()).encrypt("hello"),
  };
  for (const std::string& token : refused)
    EXPECT_THROW(cipher.decrypt(token), InvalidToken) << token;
}

TEST(FernetTokens, LengthsFollowTheBlocksAndEveryTokenIsNew) {
  const Fernet cipher(Fernet::generate_key());
  // 15 bytes pad to one block, so 25 + 16 + 32 = 73 bytes and 100 characters; 16 bytes need a
  // second block, so 89 bytes and 120 characters.
  for (const auto& [plain, length] :
       std::vector<std::pair<std::string, std::size_t>>{{"", 100},
                                                        {std::string(15, 'p'), 100},
                                                        {std::string(16, 'p'), 120},
                                                        {std::string(31, 'p'), 120}}) {
    const std::string token = cipher.encrypt(plain);
    EXPECT_EQ(token.size(), length) << plain.size();
    EXPECT_EQ(cipher.decrypt(token), plain);
  }
  EXPECT_NE(cipher.encrypt("same"), cipher.encrypt("same"));
  EXPECT_EQ(Fernet::generate_key().size(), 44u);
}

TEST(FernetTokens, MalformedKeysAreRefusedWithoutShowingThem) {
  // The third key lacks its padding sign and has 43 characters; the fourth uses '+' and '/' from
  // the ordinary base64 alphabet.
  for (const std::string key : {"", "short", "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4",
                                "cw_0x689RpI+jtRR7oE8h/eQsKImvJapLeSbXpwF4e4="}) {
    try {
      Fernet cipher(key);
      ADD_FAILURE() << key;
    } catch (const InvalidValue& error) {
      // An empty text is found in any message, so the search would prove nothing.
      if (!key.empty()) {
        EXPECT_EQ(std::string(error.what()).find(key), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace ostrel::storage
