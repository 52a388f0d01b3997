/*
 * A table of messages runs through mask_secret, covering hits at the text's ends, inside quotes
 * and URLs, repeated hits, parts of longer words and an empty secret.
 */
#include "ostrel/server/quality/secret_mask.hpp"

#include <gtest/gtest.h>

namespace ostrel::server::quality {
namespace {

TEST(SecretMaskTest, OnlyWholeOccurrencesAreMasked) {
  struct Case {
    const char* message;
    const char* secret;
    const char* masked;
  };
  // In "aaa aa" the hits at 0 and 1 each touch another "a" and stay; only the one at 4 is masked.
  // "p@ss" contains a boundary character itself, which does not matter: only its neighbours are
  // tested.
  const Case cases[] = {
      {"password authentication failed for user \"bob\"", "a",
       "password authentication "
       "failed for user \"bob\""},
      {"password authentication failed", "ass", "password authentication failed"},
      {"bad password 's3cr3t' given", "s3cr3t", "bad password '***' given"},
      {"postgresql://bob:s3cr3t@db:5432/x", "s3cr3t", "postgresql://bob:***@db:5432/x"},
      {"s3cr3t", "s3cr3t", "***"},
      {"s3cr3t and s3cr3tX and s3cr3t", "s3cr3t", "*** and s3cr3tX and ***"},
      {"aaa aa", "aa", "aaa ***"},
      {"p@ss in p@ss", "p@ss", "*** in ***"},
      {"nothing here", "", "nothing here"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mask_secret(c.message, c.secret), c.masked) << c.message << " / " << c.secret;
  }
}

}  // namespace
}  // namespace ostrel::server::quality
