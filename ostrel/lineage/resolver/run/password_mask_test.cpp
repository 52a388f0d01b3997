/*
 * Runs a table of statements through the masking and compares each result with the exact text
 * expected.
 */
#include "ostrel/lineage/resolver/run/password_mask.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::resolver {
namespace {

TEST(PasswordMask, QuotedPasswordValuesAreMasked) {
  struct Case {
    const char* text;
    const char* masked;
  };
  // In order: a doubled quote inside the value, a double-quoted value that comes back in single
  // quotes, a value cut off before its closing quote, and a bare column name that stays as it is.
  for (const Case& c : {
           Case{"CREATE SERVER s FOREIGN DATA WRAPPER mysql OPTIONS (USER 'u', PASSWORD 'p''w')",
                "CREATE SERVER s FOREIGN DATA WRAPPER mysql OPTIONS (USER 'u', PASSWORD "
                "'********')"},
           Case{"ALTER USER bob password = \"secret\"", "ALTER USER bob password = '********'"},
           Case{"CREATE SERVER s OPTIONS (password 'cut sho",
                "CREATE SERVER s OPTIONS (password '********'"},
           Case{"SELECT password FROM users", "SELECT password FROM users"},
       }) {
    EXPECT_EQ(mask_passwords(c.text), c.masked) << c.text;
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
