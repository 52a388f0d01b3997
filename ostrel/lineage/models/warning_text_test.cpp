/*
 * Runs a table of warning texts through readable_warning_text and compares whole strings, so the
 * text around a mask is checked along with the mask.
 */
#include "ostrel/lineage/models/warning_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ostrel::lineage {
namespace {

TEST(WarningText, TerminalCodesGoAndQuotedSecretsAreMasked) {
  // Each pair is the input, then the expected output. The doubled quote in 'p''w' must not end the
  // secret early, or 'w' would stay readable behind the mask. The mask has one form whatever it
  // covers, so "pw" in double quotes also comes out in single ones. In the 'password' row a quote
  // follows the word directly, with neither a space nor an equals sign between, so nothing
  // matches.
  const std::vector<std::pair<std::string, std::string>> cases = {
      // The parser underlines the token it stopped at.
      {"Invalid expression. Line 1, Col: 9.\n  SELECT \x1b[4mFROM\x1b[0m t",
       "Invalid expression. Line 1, Col: 9.\n  SELECT FROM t"},
      {"CREATE CREDENTIAL c WITH IDENTITY = 'u', SECRET = 'p''w'",
       "CREATE CREDENTIAL c WITH IDENTITY = 'u', SECRET = '********'"},
      {"CREATE USER u IDENTIFIED BY 'pw'", "CREATE USER u IDENTIFIED BY '********'"},
      {"ALTER USER u IDENTIFIED WITH mysql_native_password BY \"pw\"",
       "ALTER USER u IDENTIFIED WITH mysql_native_password BY '********'"},
      {"CREATE LOGIN l WITH PASSWORD = N'pw', CHECK_POLICY = OFF",
       "CREATE LOGIN l WITH PASSWORD = '********', CHECK_POLICY = OFF"},
      {"COPY t FROM 's3://b/k' CREDENTIALS 'aws_access_key_id=A;aws_secret_access_key=B'",
       "COPY t FROM 's3://b/k' CREDENTIALS '********'"},
      {"CREATE SECRET s (TYPE s3, KEY_ID 'k', SECRET 'v')",
       "CREATE SECRET s (TYPE s3, KEY_ID 'k', SECRET '********')"},
      // A fragment cut off inside the secret.
      {"CREATE ROLE r PASSWORD 'half", "CREATE ROLE r PASSWORD '********'"},
      // Names that only look like the keywords stay.
      {"Column 'password' not found", "Column 'password' not found"},
      {"Unexpected token 'x'", "Unexpected token 'x'"},
  };
  for (const auto& [text, readable] : cases) EXPECT_EQ(readable_warning_text(text), readable);
}

}  // namespace
}  // namespace ostrel::lineage
