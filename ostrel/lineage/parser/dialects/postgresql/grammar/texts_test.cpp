/*
 * Checks the text helpers through exact results on small inputs, with the edge cases next to the
 * plain ones: parameters without a value, quoted separators, an unclosed parenthesis and
 * characters outside ASCII.
 */
#include "ostrel/lineage/parser/dialects/postgresql/grammar/texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

TEST(PostgresTexts, PositionalParametersAreReplacedAsWholeTokens) {
  std::vector<std::string> ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  EXPECT_EQ(substitute_positional_parameters("$1 + $10 - $2", ten), "a + j - b");
  // With two values $3 is out of range and stays as written.
  EXPECT_EQ(substitute_positional_parameters("$1, $2, $3", {"x", "y"}), "x, y, $3");
  // Quoted texts, dollar quotes and identifiers that hold a $ stay as they are.
  EXPECT_EQ(substitute_positional_parameters("'$1' || \"c$1\" || $q$ $1 $q$ || $1", {"v"}),
            "'$1' || \"c$1\" || $q$ $1 $q$ || v");
  EXPECT_EQ(substitute_positional_parameters("a$1 $1", {"v"}), "a$1 v");
  // A value is put in once: its own $2 is not replaced again.
  EXPECT_EQ(substitute_positional_parameters("$1 $2", {"'$2'", "w"}), "'$2' w");
}

TEST(PostgresTexts, SplittingAndQuotes) {
  // Pieces keep their leading blanks, so callers that need bare items must trim them.
  EXPECT_EQ(split_top_level("a, f(b, c), 'd,e'", ','),
            (std::vector<std::string>{"a", " f(b, c)", " 'd,e'"}));
  // Depth goes 1, 2, 1 over the first three parentheses; the quoted one at 9 is skipped, and the
  // one at 11 closes the call.
  EXPECT_EQ(matching_parenthesis("p(f(1), ')')) x", 1), 11u);
  EXPECT_EQ(matching_parenthesis("p(f(1)", 1), std::string::npos);
  EXPECT_EQ(strip_quote_characters("'\"x\"'"), "x");
  EXPECT_EQ(strip_quote_characters("''"), "");
}

TEST(PostgresTexts, JsonArrayOfStrings) {
  // The last item lies beyond U+FFFF, so JSON writes it as a surrogate pair.
  EXPECT_EQ(json_string_array({"a", "b\"c", "caf\xc3\xa9", "\xf0\x9f\x98\x80"}),
            R"(["a", "b\"c", "caf\u00e9", "\ud83d\ude00"])");
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects::postgresql
