/*
 * Parses short expressions and checks the text they fold to, with variables known, unknown or
 * wrapped in a function call.
 */
#include "ostrel/lineage/parser/scanning/fold_concat.hpp"

#include <gtest/gtest.h>

#include <string>

#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::scanning {
namespace {

TEST(FoldConcat, JoinsTheKnownPartsOfAParsedConcatenation) {
  const auto fold = [](std::string_view expression, const VariableValues& values) {
    const sqlkit::ParseResult parsed = sqlkit::parse_one(expression, "postgres");
    return fold_concat(parsed.statements.front(), values);
  };
  // The literal loses its quotes, but the variable's value is inserted with its own. An unknown
  // variable adds nothing.
  EXPECT_EQ(fold("'SELECT ' || v", {{"v", "'emp'"}}), "SELECT 'emp'");
  EXPECT_EQ(fold("'SELECT ' || v", {}), "SELECT ");
  EXPECT_EQ(fold("upper(v)", {{"v", "x"}}), "");
  EXPECT_EQ(fold("v || 'a' || w", {{"w", "z"}}), "az");
  // A long chain folds without a deep recursion.
  std::string chain = "'a'";
  // One initial literal plus 3000 appended ones gives 3001 characters.
  for (int i = 0; i < 3000; ++i) chain += " || 'a'";
  EXPECT_EQ(fold(chain, {}).size(), 3001u);
}

}  // namespace
}  // namespace ostrel::lineage::parser::scanning
