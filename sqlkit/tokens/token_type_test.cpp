/*
 * Checks that names and enumerators stay aligned at both ends of the list, and that each name
 * converts back to its own type.
 */
#include <gtest/gtest.h>

#include "sqlkit/tokens/token_type.hpp"

namespace sqlkit {
namespace {

TEST(TokenTypeTest, NamesFollowTheReferenceOrder) {
  EXPECT_EQ(static_cast<int>(TokenType::L_PAREN), 0);
  EXPECT_EQ(to_string(TokenType::L_PAREN), "L_PAREN");
  EXPECT_EQ(to_string(TokenType::VAR), "VAR");
  EXPECT_EQ(to_string(TokenType::SENTINEL), "SENTINEL");
  // Fails if a type is listed after SENTINEL, since NONE must follow it directly.
  EXPECT_EQ(static_cast<size_t>(TokenType::SENTINEL) + 1, static_cast<size_t>(TokenType::NONE));
  EXPECT_EQ(to_string(TokenType::NONE), "NONE");
}

TEST(TokenTypeTest, NullIsSpelledNullUnderscoreButNamedNull) {
  EXPECT_EQ(to_string(TokenType::NULL_), "NULL");
  EXPECT_EQ(token_type_from_name("NULL"), TokenType::NULL_);
}

TEST(TokenTypeTest, EveryNameReadsBackAsItsMember) {
  for (size_t i = 0; i < kTokenTypeCount; ++i) {
    const auto type = static_cast<TokenType>(i);
    EXPECT_EQ(token_type_from_name(to_string(type)), type) << to_string(type);
  }
  // Matching is case-sensitive and uses the name, not the C++ spelling: "NULL" is found, "NULL_"
  // is not.
  EXPECT_EQ(token_type_from_name("var"), std::nullopt);
  EXPECT_EQ(token_type_from_name("NULL_"), std::nullopt);
  EXPECT_EQ(token_type_from_name(""), std::nullopt);
}

}  // namespace
}  // namespace sqlkit
