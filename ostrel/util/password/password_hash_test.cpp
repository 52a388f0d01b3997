/*
 * Checks hashing and verifying against each other, against a fixed hash made elsewhere, and
 * against passwords and stored texts that must be refused.
 */
#include "ostrel/util/password/password_hash.hpp"

#include <crypt.h>
#include <gtest/gtest.h>

#include <string>

#include "ostrel/util/errors.hpp"

namespace ostrel::password {
namespace {

using namespace std::string_literals;

TEST(PasswordHash, MakesSaltedBcryptCostTwelve) {
  const std::string first = get_password_hash("correct horse");
  const std::string second = get_password_hash("correct horse");
  EXPECT_EQ(first.substr(0, 7), "$2b$12$");
  EXPECT_EQ(first.size(), 60u);
  // The same password gives two texts because each has its own salt, yet both verify, as the salt
  // is read back from the hash.
  EXPECT_NE(first, second);
  EXPECT_TRUE(verify_password("correct horse", first));
  EXPECT_TRUE(verify_password("correct horse", second));
  EXPECT_FALSE(verify_password("correct horsf", first));
}

TEST(PasswordHash, VerifiesAHashMadeElsewhere) {
  // Made by passlib's bcrypt context; the password is "secret".
  const std::string made = "$2b$12$EixZaYVK1fsbw1ZfbX3OXePaWxn96p36WQoeG6Lruj3vjPGga31lW";
  EXPECT_TRUE(verify_password("secret", made));
  EXPECT_FALSE(verify_password("Secret", made));
}

TEST(PasswordHash, OnlyTheFirst72BytesCount) {
  const std::string head(72, 'x');
  const std::string hashed = get_password_hash(head + "tail one");
  EXPECT_TRUE(verify_password(head + "another tail", hashed));
  // One character fewer falls within the 72 that count, so it must fail; this shows that the match
  // above is due to the limit and not to lax checking.
  EXPECT_FALSE(verify_password(std::string(71, 'x'), hashed));
}

TEST(PasswordHash, RefusesNulWithoutEchoingThePassword) {
  try {
    // The `s` suffix keeps all ten characters. A plain literal would end at the NUL and be hashed
    // as "hunter".
    get_password_hash("hunter\0two"s);
    FAIL() << "hashed a password holding NUL";
  } catch (const InvalidValue& error) {
    EXPECT_EQ(std::string(error.what()).find("hunter"), std::string::npos);
  }
}

TEST(VerifyPassword, AnswersFalseForWhatIsNoBcryptCheck) {
  const std::string good = get_password_hash("secret");
  // A valid hash of the same password under another scheme must not pass either.
  crypt_data data{};
  const std::string sha512 = crypt_rn("secret", "$6$saltsalt$", &data, sizeof data);
  // Makes sure the case below holds a real SHA-512 hash and not the library's failure text.
  ASSERT_EQ(sha512.substr(0, 3), "$6$");
  // Most of these fail on length or prefix before any hashing. The cost "99" and the 53
  // exclamation marks have the right length and shape, so they get past is_bcrypt_hash and rely on
  // the check of crypt_rn's result.
  const struct {
    std::string password;
    std::string stored;
  } cases[] = {
      {"secret\0x"s, good},
      {"secret", ""},
      {"secret", "not a hash"},
      {"secret", good.substr(0, 59)},
      {"secret", good + "x"},
      {"secret", "$2x$" + good.substr(4)},
      {"secret", good.substr(0, 4) + "99" + good.substr(6)},
      {"secret", sha512},
      {"secret", "$2b$12$" + std::string(53, '!')},
  };
  for (const auto& c : cases) EXPECT_FALSE(verify_password(c.password, c.stored)) << c.stored;
}

}  // namespace
}  // namespace ostrel::password
