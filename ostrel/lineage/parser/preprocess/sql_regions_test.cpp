#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"

#include <gtest/gtest.h>

#include "ostrel/lineage/parser/preprocess/statement_recovery.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser::preprocess {
namespace {

// Every word turned upper case, so that what a rewrite reached shows.
std::string shout(std::string_view sql, std::string_view dialect, MaskOptions options = {}) {
  static const Regex word(R"(\b\w+\b)");
  return rewrite_outside_regions(
      sql, LexicalRules::for_dialect(dialect),
      [](std::string_view masked) {
        return word.sub([](const Match& m) { return m.group() == "x" ? "X" : m.group(); }, masked);
      },
      options);
}

TEST(SqlRegions, RewritesLeaveLiteralsIdentifiersAndCommentsAlone) {
  struct Case {
    const char* dialect;
    std::string sql;
    std::string expected;
  };
  const Case cases[] = {
      {"", "x 'x' \"x\" /* x */ -- x\nx", "X 'x' \"x\" /* x */ -- x\nX"},
      {"", "x 'it''s x' x", "X 'it''s x' X"},
      {"mysql", "x 'a\\'x' `x` # x\nx", "X 'a\\'x' `x` # x\nX"},
      {"tsql", "x [x]]x] x", "X [x]]x] X"},
      {"postgres", "x $$ x $$ $t$ x $t$ x", "X $$ x $$ $t$ x $t$ X"},
      // An unclosed quote or comment protects the rest of the text.
      {"", "x 'x x", "X 'x x"},
      {"", "x /* x", "X /* x"},
      // The placeholder characters in the input itself come back as they were.
      {"",
       "x \xEE\x80\x80"
       "0\xEE\x80\x81 x",
       "X \xEE\x80\x80"
       "0\xEE\x80\x81 X"},
  };
  for (const Case& c : cases) EXPECT_EQ(shout(c.sql, c.dialect), c.expected) << c.sql;
  EXPECT_EQ(shout("x -- x", "", MaskOptions{.line_comments = false}), "X -- X");
}

TEST(SqlRegions, PlaceholdersMatchNoWordSpaceOrQuoteClass) {
  MaskedText masked("a 'b c' /* d */ e", LexicalRules::for_dialect(""));
  EXPECT_FALSE(Regex(R"(\w\s*'\w|\s'\s)").search(masked.text()));
  EXPECT_TRUE(Regex(R"(^a '[^'\s]+' [^'\s]+ e$)").search(masked.text()));
  EXPECT_EQ(masked.restore(masked.text()), "a 'b c' /* d */ e");
}

TEST(StatementRecovery, UnreadableStatementsAreLeftOutWithAWarningEach) {
  ReadableScript script =
      drop_unreadable_statements("SELECT 1;\nSELECT 'open\n;\nSELECT 2;", "mysql");
  ASSERT_EQ(script.warnings.size(), 1u);
  EXPECT_EQ(script.warnings[0].code, "PARSE_ERROR");
  EXPECT_EQ(script.warnings[0].sql_fragment, "SELECT 'open");
  // The line breaks of the statement left out stay, so later lines keep their numbers.
  EXPECT_EQ(script.text, "SELECT 1;\n\n\nSELECT 2;");
  EXPECT_TRUE(drop_unreadable_statements("SELECT 1; SELECT 2", "mysql").warnings.empty());
}

}  // namespace
}  // namespace ostrel::lineage::parser::preprocess
