/*
 * Checks how SQL fragments and parse warnings are turned into line and column spans. The exact
 * search, the search by a fragment's distinctive words and the batch placement are driven with
 * small texts whose spans can be counted by hand. Expected spans hold start line, start column,
 * end line and end column, with the end exclusive, and an empty optional means that nothing was
 * placed. The batch test takes the single-fragment search as its reference, so a change to that
 * search shifts both sides of its comparison.
 */
#include "ostrel/lineage/parser/base/positions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser {
namespace {

using Position = std::optional<WarningPosition>;

struct PosCase {
  std::string fragment;
  std::string raw_sql;
  Position expected;
};

TEST(PosFromSql, FindsFragmentOrItsFirstLine) {
  // The end is the start plus the fragment's own length, even when only its first line was found:
  // the two-line fragment below has 19 code points, so from column 1 it ends at column 20 of a
  // text of 15.
  const std::vector<PosCase> cases = {
      {"SELECT 1", "SELECT 1", WarningPosition{1, 1, 1, 9}},
      {"a\nbc", "a\nbc", WarningPosition{1, 1, 2, 3}},
      // A span whose last character is a line feed ends at column 1 of the next line.
      {"ab\n", "ab\ncd", WarningPosition{1, 1, 2, 1}},
      {"", "SELECT 1", std::nullopt},
      {"SELECT 1", "", std::nullopt},
      {"nowhere", "SELECT 1", std::nullopt},
      // Only the first line occurs; the end still spans the whole fragment, past the text.
      {"  SELECT a\n  FROM t", "SELECT a FROM t", WarningPosition{1, 1, 1, 20}},
      {"x", "ab x x", WarningPosition{1, 4, 1, 5}},
  };
  for (const PosCase& c : cases) {
    EXPECT_EQ(pos_from_sql(c.fragment, c.raw_sql), c.expected) << c.fragment;
  }
}

TEST(PosFromSql, CountsCodePointsNotBytes) {
  // "é" and "€" are one column each; the carriage return is an ordinary column.
  std::string raw = "SELECT 'é€',\r\n  'ü' FROM t";
  // The fragment has 10 code points but 11 bytes, so from column 3 it ends at 13; counting bytes
  // would give 14.
  EXPECT_EQ(pos_from_sql("'ü' FROM t", raw), (WarningPosition{2, 3, 2, 13}));
  EXPECT_EQ(pos_from_sql("'é€',", raw), (WarningPosition{1, 8, 1, 13}));
}

TEST(PosFromSql, PrefixFragmentAsStatementParsingUsesIt) {
  std::string one_line(307, 'x');
  EXPECT_EQ(pos_from_sql(one_line.substr(0, 200), one_line), (WarningPosition{1, 1, 1, 201}));
  std::string two_lines = "SELECT a,\n" + std::string(250, 'b');
  EXPECT_EQ(pos_from_sql(two_lines.substr(0, 200), two_lines), (WarningPosition{1, 1, 2, 191}));
}

// The default code is one of the two that get placed; the position stays unset, since a warning
// that already has one is skipped.
ParseWarning failed(std::string fragment, std::string code = "PARSE_FAILED") {
  return ParseWarning{.code = std::move(code), .sql_fragment = std::move(fragment)};
}

TEST(PosFromSql, CountsCodePointsFarIntoALongTextWithInvalidBytes) {
  // Lines of two- and three-byte code points, some with a byte that is no UTF-8, so that the
  // places lie well past many code points of every width.
  std::string raw;
  std::vector<std::string> prefixes;
  for (int i = 0; i < 200; ++i) {
    // The invalid byte goes into every seventh line; the loop below steps by 13 and so meets such
    // lines at 0, 91 and 182.
    std::string prefix = "-- é€ " + std::to_string(i) + (i % 7 == 0 ? "\xff " : " ");
    prefixes.push_back(prefix);
    raw += prefix + "SELECT col_" + std::to_string(i) + " FROM t;\n";
  }
  for (int i = 0; i < 200; i += 13) {
    const std::string fragment = "SELECT col_" + std::to_string(i) + " FROM t;";
    // Taken from the same code point count the placement relies on, so the test does not fix a
    // width for the invalid byte, only that both sides agree.
    const int column = static_cast<int>(text::length(prefixes[i])) + 1;
    // The fragment is plain ASCII, so its bytes equal its columns.
    const int width = static_cast<int>(fragment.size());
    EXPECT_EQ(pos_from_sql(fragment, raw), (WarningPosition{i + 1, column, i + 1, column + width}))
        << i;
    // WHERE is dropped as a common keyword, which leaves the column name as the search key. Its
    // first hit is on the right line, because longer numbers with the same leading digits come
    // later: col_13 precedes col_130.
    std::vector<ParseWarning> warnings = {failed("WHERE col_" + std::to_string(i))};
    fill_warning_positions(warnings, raw);
    // The word search spans the line rather than the fragment: from column 1, where the prefix
    // starts, to just past the semicolon.
    EXPECT_EQ(
        warnings[0].position,
        (WarningPosition{i + 1, 1, i + 1, static_cast<int>(text::length(prefixes[i])) + width + 1}))
        << i;
  }
}

struct FillCase {
  std::string name;
  std::string raw_sql;
  std::string fragment;
  Position expected;
};

TEST(FillWarningPositions, PlacesWarningsOnTheLineOfTheirWords) {
  const std::string merge =
      "MERGE INTO tgt USING src ON (tgt.id = src.id) WHEN MATCHED THEN UPDATE SET v = 1";
  const std::vector<FillCase> cases = {
      {"key missing, first long word found; leading blanks skipped; ends past the semicolon",
       "SELECT 1;\n  " + merge + ";\nSELECT 2;", merge, WarningPosition{2, 3, 2, 84}},
      {"tab is one column; last line runs to the end", "SELECT 1;\n\tFOO BAR baz", "FOO BAR baz",
       WarningPosition{2, 2, 2, 13}},
      {"span is the line's first statement", "SELECT 1; LOCK t IN EXCLUSIVE MODE;",
       "LOCK t IN EXCLUSIVE MODE", WarningPosition{1, 1, 1, 10}},
      {"only common keywords: the first three tokens", "CREATE TABLE t (a int)\n", "CREATE TABLE",
       WarningPosition{1, 1, 1, 23}},
      {"short key replaced by the collapsed fragment", "x y;", "x y", WarningPosition{1, 1, 1, 5}},
      {"punctuation stripped from the ends of words",
       "SELECT 1;\nWITH x AS (SELECT 1) SELECT * FROM x;", "(SELECT a FROM t)",
       WarningPosition{1, 1, 1, 10}},
      {"search is case-sensitive", "select a from t;", "SELECT A FROM T", std::nullopt},
      {"words shorter than 4 are not searched alone", "INSERT INTO t1 SELECT a FROM t2;",
       "INSERT INTO t1 SELECT a FROM t2", std::nullopt},
      {"carriage return belongs to its line", "SELECT 1;\r\nFOO BAR;\r\n", "FOO BAR",
       WarningPosition{2, 1, 2, 9}},
      {"empty raw text", "", "FOO BAR", std::nullopt},
      {"columns in code points on a multi-line Unicode text",
       "-- ünïcödé\nSELECT 'ä';\n  FRÖBNITZ ÄÖÜ ß;", "FRÖBNITZ ÄÖÜ ß",
       WarningPosition{3, 3, 3, 18}},
  };
  for (const FillCase& c : cases) {
    std::vector<ParseWarning> warnings = {failed(c.fragment)};
    fill_warning_positions(warnings, c.raw_sql);
    EXPECT_EQ(warnings[0].position, c.expected) << c.name;
  }
}

TEST(FillWarningPositions, LastLineSpanCoversAtMost200CodePoints) {
  std::string raw = "SELECT 1;\nFROBNICATE " + std::string(300, 'z');
  std::vector<ParseWarning> warnings = {failed("FROBNICATE")};
  fill_warning_positions(warnings, raw);
  EXPECT_EQ(warnings[0].position, (WarningPosition{2, 1, 2, 201}));
}

TEST(FillWarningPositions, LeavesOtherWarningsAlone) {
  std::string raw = "FOO BAR;";
  // The first two have codes that are not placed and the next two are blank once stripped, so
  // these four stay without a position although FOO BAR occurs in the text.
  std::vector<ParseWarning> warnings = {
      failed("FOO BAR", "UNSUPPORTED_SYNTAX"),
      failed("FOO BAR", "DIALECT_PARTIAL"),
      failed(""),
      failed(" \n\t "),
      failed("FOO BAR", "PARSE_ERROR"),
  };
  warnings.push_back(failed("FOO BAR"));
  // A place that cannot lie in this one-line text, so that overwriting it would show.
  warnings.back().position = WarningPosition{9, 9, 9, 9};
  fill_warning_positions(warnings, raw);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(warnings[i].position, std::nullopt) << i;
  EXPECT_EQ(warnings[4].position, (WarningPosition{1, 1, 1, 9}));
  EXPECT_EQ(warnings[5].position, (WarningPosition{9, 9, 9, 9}));
}

TEST(FillWarningPositions, EqualFragmentsGetEqualPositions) {
  std::string raw = "GRANT ALL ON t1 TO bob;\nGRANT ALL ON t1 TO bob;";
  std::vector<ParseWarning> warnings = {failed("GRANT ALL ON t1 TO bob"),
                                        failed("GRANT ALL ON t1 TO bob")};
  fill_warning_positions(warnings, raw);
  EXPECT_EQ(warnings[0].position, (WarningPosition{1, 1, 1, 24}));
  EXPECT_EQ(warnings[1].position, warnings[0].position);
}

// Placing many statement warnings at once finds each fragment where pos_from_sql alone does:
// the first occurrence, else the first line's, among fragments of equal and of other lengths.
TEST(PlaceStatementWarnings, PlacesEachFragmentWherePosFromSqlDoes) {
  const std::string raw =
      "SELECT FROM WHERE 1;\nSELECT FROM WHERE 2;\nSELECT FROM WHERE 1;\n"
      "caf\u00e9 x y;\nMERGE INTO t\nUSING s;\nSELECT FROM WHERE 1;";
  // What is not found whole or by its first line goes on to the word search, which pos_from_sql
  // lacks. A fragment added here must therefore not be one that only its words can place, or the
  // two results differ; "nowhere" and the run of z occur in no form.
  const std::vector<std::string> fragments = {
      "SELECT FROM WHERE 1;",  // three times: the first
      "SELECT FROM WHERE 2;",
      "SELECT FROM WHERE 1;",
      "x y;",                   // after a two-byte code point
      "MERGE INTO t\nUSING u",  // not whole: its first line
      "UPDATE nowhere",
      "WHERE 1;\nSELECT",     // across a line break
      std::string(200, 'z'),  // longer than the text
  };
  std::vector<ParseWarning> warnings;
  for (const std::string& fragment : fragments) {
    warnings.push_back(
        ParseWarning{.code = "PARSE_ERROR", .message = "m", .sql_fragment = fragment});
  }
  place_statement_warnings(warnings, raw);
  for (std::size_t i = 0; i < fragments.size(); ++i) {
    EXPECT_EQ(warnings[i].position, pos_from_sql(fragments[i], raw)) << fragments[i];
  }
  EXPECT_EQ(warnings[2].position, (WarningPosition{1, 1, 1, 21}));
  EXPECT_EQ(warnings[5].position, std::nullopt);
}

}  // namespace
}  // namespace ostrel::lineage::parser
