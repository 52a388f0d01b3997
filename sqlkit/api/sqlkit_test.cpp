#include "sqlkit/api/sqlkit.hpp"

#include <gtest/gtest.h>

#include "sqlkit/dialect/errors.hpp"

namespace sqlkit {
namespace {

TEST(Tokenize, ReadsTheTextInTheNamedDialect) {
  std::vector<Token> tokens = tokenize("SELECT [a b] FROM t", "tsql");
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[1].token_type, TokenType::IDENTIFIER);
  EXPECT_EQ(tokens[1].text, "a b");
  EXPECT_EQ(tokens[1].start, 7);
  EXPECT_EQ(tokens[1].end, 11);

  // The same text in the generic dialect: "[" opens a bracket.
  std::vector<Token> generic = tokenize("SELECT [a b] FROM t");
  EXPECT_EQ(generic[1].token_type, TokenType::L_BRACKET);
  EXPECT_EQ(tokenize("SELECT 1", Dialect::get_or_raise("")).size(), 2u);
}

TEST(Tokenize, RejectsAnUnknownDialectAndUnreadableText) {
  EXPECT_THROW(tokenize("SELECT 1", "nosuchdialect"), ValueError);
  EXPECT_THROW(tokenize("SELECT 'open", "mysql"), TokenError);
}

}  // namespace
}  // namespace sqlkit
