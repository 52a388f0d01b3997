/*
 * Runs safe_parse on small scripts through a test adapter and checks what comes back: the
 * statements kept, and the code, message, fragment and position of the warnings. A PARSE_ERROR
 * stands for text the grammar fails on, a PARSE_FAILED for a generic command that is not kept on
 * purpose. An unknown dialect and text the tokenizer cannot read throw instead of warning. Several
 * expected messages are sqlkit's own wording, so a change of that wording fails tests here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/positions.hpp"
#include "ostrel/lineage/parser/base/test_adapters.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace ostrel::lineage::parser {
namespace {

using test_support::TestAdapter;

// One adapter shared by the tests that need no special dialect or rewrite. Its name appears in the
// fallback message for commands, and its empty base dialect is what a call without a dialect
// parses with.
const TestAdapter& generic() {
  static const TestAdapter adapter("testsql", "");
  return adapter;
}

// Asks sqlkit directly for the message, so the expected text follows the library. If nothing is
// raised, the returned "no error" makes the comparison fail visibly.
std::string parse_error_text(std::string_view sql, sqlkit::ErrorLevel level) {
  try {
    sqlkit::parse(sql, "", level);
  } catch (const sqlkit::ParseError& error) {
    return error.what();
  }
  return "no error";
}

TEST(SafeParse, ParseErrorBecomesOneWarningAndNoStatements) {
  // 28 characters on one line; the end column is exclusive, hence 29 in the expected position.
  const std::string sql = "SELECT a FROM t WHERE (b = 1";
  SafeParseResult result = generic().safe_parse(sql, std::nullopt, sqlkit::ErrorLevel::RAISE);
  EXPECT_TRUE(result.statements.empty());
  ASSERT_EQ(result.warnings.size(), 1u);
  const ParseWarning& w = result.warnings[0];
  EXPECT_EQ(w.code, "PARSE_ERROR");
  EXPECT_EQ(w.message, parse_error_text(sql, sqlkit::ErrorLevel::RAISE));
  EXPECT_EQ(w.sql_fragment, sql);
  EXPECT_EQ(w.position, (WarningPosition{1, 1, 1, 29}));
  EXPECT_EQ(w.severity, WarningSeverity::WARNING);
}

TEST(SafeParse, ErrorFragmentIsTheFirst200CodePoints) {
  // The ü takes two bytes but counts as one code point, so a cut by bytes would give a shorter
  // fragment. 200 code points from column 1 end at exclusive column 201.
  const std::string sql = "SELECT 'ü' FROM t WHERE (b = " + std::string(300, '1');
  SafeParseResult result = generic().safe_parse(sql, std::nullopt, sqlkit::ErrorLevel::RAISE);
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].sql_fragment, text::slice(sql, 0, 200));
  EXPECT_EQ(result.warnings[0].position, (WarningPosition{1, 1, 1, 201}));
}

TEST(SafeParse, GenericCommandsBecomeParseFailedUnlessKeptOnPurpose) {
  // SHOW and CALL are kept on purpose and SELECT is no command, which leaves CREATE FOO and
  // EXPLAIN to warn. EXPLAIN is judged by the statement it explains, and a SELECT is not quiet.
  const std::string sql = "CREATE FOO bar;\nEXPLAIN SELECT 1;\nSHOW TABLES;\nCALL p(1);\nSELECT 1";
  SafeParseResult result = generic().safe_parse(sql);
  ASSERT_EQ(result.statements.size(), 5u);  // statements that warn are kept
  ASSERT_EQ(result.warnings.size(), 2u);
  EXPECT_EQ(result.warnings[0].code, "PARSE_FAILED");
  // The keyword stays in front of CREATE's rest, which keeps its own leading blank.
  EXPECT_EQ(result.warnings[0].sql_fragment, "CREATE  FOO bar");
  // Each command's message is what its own parse logged, not the lines of the others.
  EXPECT_EQ(
      result.warnings[0].message,
      "'CREATE FOO bar' contains unsupported syntax. Falling back to parsing as a 'Command'.");
  // Command warnings are built without a position, unlike PARSE_ERROR ones.
  EXPECT_EQ(result.warnings[0].position, std::nullopt);
  // EXPLAIN is not among the keywords kept in front, so only the rest of the command is shown.
  EXPECT_EQ(result.warnings[1].sql_fragment, "SELECT 1");
  EXPECT_EQ(
      result.warnings[1].message,
      "'EXPLAIN SELECT 1' contains unsupported syntax. Falling back to parsing as a 'Command'.");
}

TEST(SafeParse, ManyCommandsEachCarryOnlyTheirOwnLine) {
  // Every message holding every command's line made the warnings grow with the square of the
  // script.
  std::string sql;
  for (int i = 0; i < 300; ++i) sql += "CREATE FOO x" + std::to_string(i) + ";\n";
  SafeParseResult result = generic().safe_parse(sql);
  ASSERT_EQ(result.warnings.size(), 300u);
  EXPECT_EQ(
      result.warnings[299].message,
      "'CREATE FOO x299' contains unsupported syntax. Falling back to parsing as a 'Command'.");
}

TEST(SafeParse, CommandWithoutDiagnosticsGetsTheFallbackMessage) {
  // A lone CREATE names no object kind, so it is not quiet, and with nothing logged for it the
  // message is built from the adapter name and the raw text.
  const std::string sql = "CREATE";
  SafeParseResult result = generic().safe_parse(sql);
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].sql_fragment, "CREATE");
  EXPECT_EQ(result.warnings[0].message,
            "Unsupported SQL syntax in dialect 'testsql'. Raw fragment: CREATE");
}

TEST(SafeParse, ProtectedBlockCommandsAreIgnored) {
  // FOO is no known kind, so without the marker this command would warn as CREATE FOO does above;
  // the marker in its rest is what silences it.
  SafeParseResult result = generic().safe_parse("CREATE FOO /*__PLS_SEMI__*/ bar");
  EXPECT_EQ(result.statements.size(), 1u);
  EXPECT_TRUE(result.warnings.empty());
}

TEST(SafeParse, EmptyStatementsAreDropped) {
  SafeParseResult result = generic().safe_parse(";;SELECT 1;;;SELECT 2;");
  EXPECT_EQ(result.statements.size(), 2u);
  EXPECT_TRUE(result.warnings.empty());
}

TEST(SafeParse, AnErrorTheParserLogsNamesItsStatement) {
  // At WARN the library logs its errors instead of raising them; the tree is kept.
  SafeParseResult result = generic().safe_parse("SELECT 1;\nSELECT a FROM t WHERE; SELECT 2");
  EXPECT_EQ(result.statements.size(), 3u);
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].code, "PARSE_ERROR");
  EXPECT_TRUE(result.warnings[0].message.starts_with("Required keyword: 'this' missing for"))
      << result.warnings[0].message;
  EXPECT_EQ(result.warnings[0].sql_fragment, "SELECT a FROM t WHERE");
  EXPECT_EQ(result.warnings[0].position, (WarningPosition{2, 1, 2, 22}));
}

TEST(SafeParse, LoggedLinesThatAreNoErrorsAddNoWarning) {
  // Commands the grammars read in part on purpose, and a note that a statement fell back to a
  // command (which warns as that command).
  for (const char* sql : {"DECLARE x INT", "SET x = (", "SHOW TABLES"}) {
    SafeParseResult result = generic().safe_parse(sql);
    // The streamed part is evaluated only when the check fails, so warnings[0] is not read from an
    // empty vector.
    EXPECT_TRUE(result.warnings.empty()) << sql << ": " << result.warnings[0].message;
  }
}

TEST(SafeParse, DialectKeyNoneMeansBaseDialectButEmptyIsPassedOn) {
  // With no dialect given, the base dialect is looked up before any statement is tried, and that
  // lookup throws. The empty string is a given dialect, so the bad base is not consulted.
  TestAdapter unknown_base("odd", "no_such_dialect");
  EXPECT_ANY_THROW(unknown_base.safe_parse("SELECT 1"));
  EXPECT_EQ(unknown_base.safe_parse("SELECT 1", "").statements.size(), 1u);
}

TEST(SafeParse, TokenizerErrorsReachTheCaller) {
  EXPECT_THROW(generic().safe_parse("SELECT 'abc"), sqlkit::TokenError);
}

// Failures the parser raises outside its error reporting, as the reference does with Python's
// built-in errors: each costs only its own statement.
TEST(SafeParse, AnyParserFailureCostsOnlyItsStatement) {
  struct Case {
    std::string base_dialect;
    std::string bad_statement;
    std::string message;  // empty: not checked
  };
  // Nested deeply enough to hit the depth limit; the statement is 2008 characters long, so its
  // fragment is also cut at 200.
  const std::string deep = std::string(1000, '(') + "1" + std::string(1000, ')');
  const std::vector<Case> cases = {
      {"hive", "SELECT MAP(1, 2, 3)", "list index out of range"},
      {"tsql", "SELECT HASHBYTES('MD5')", "not enough values to unpack (expected 2, got 1)"},
      {"", "SELECT " + deep, ""},  // the parser's depth limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base_dialect + ": " + c.bad_statement.substr(0, 40));
    TestAdapter adapter("testsql", c.base_dialect);
    // The failing statement sits in the middle: the one after it survives only if the
    // statement-by-statement pass goes on past the failure.
    const std::string sql = "SELECT a FROM t;\n" + c.bad_statement + ";\nSELECT b FROM u";
    SafeParseResult result = adapter.safe_parse(sql);
    ASSERT_EQ(result.statements.size(), 2u);
    EXPECT_EQ(sqlkit::generate(result.statements[0], c.base_dialect), "SELECT a FROM t");
    EXPECT_EQ(sqlkit::generate(result.statements[1], c.base_dialect), "SELECT b FROM u");
    ASSERT_EQ(result.warnings.size(), 1u);
    const ParseWarning& w = result.warnings[0];
    EXPECT_EQ(w.code, "PARSE_ERROR");
    if (!c.message.empty()) {
      EXPECT_EQ(w.message, c.message);
    }
    EXPECT_EQ(w.sql_fragment, text::slice(c.bad_statement, 0, 200));
    EXPECT_EQ(w.position, pos_from_sql(w.sql_fragment, sql));
  }
}

TEST(SafeParse, StatementByStatementPassLogsEachLineOnce) {
  TestAdapter hive("testsql", "hive");
  SafeParseResult result = hive.safe_parse("CREATE FOO bar; SELECT MAP(1, 2, 3)");
  ASSERT_EQ(result.statements.size(), 1u);
  ASSERT_EQ(result.warnings.size(), 2u);
  // This warning is added while the statements are being parsed, the command's only when the kept
  // statements are looked through afterwards, so the order is not that of the script.
  EXPECT_EQ(result.warnings[0].message, "list index out of range");
  EXPECT_EQ(result.warnings[1].code, "PARSE_FAILED");
  EXPECT_EQ(
      result.warnings[1].message,
      "'CREATE FOO bar' contains unsupported syntax. Falling back to parsing as a 'Command'.");
}

TEST(SafeParse, TextIsRewrittenBeforeParsing) {
  // The rewrite ignores its input, so two statements can only come from the rewritten text.
  TestAdapter rewriting("rw", "",
                        [](std::string_view) { return std::string("SELECT 1; SELECT 2"); });
  EXPECT_EQ(rewriting.safe_parse("anything at all").statements.size(), 2u);
}

}  // namespace
}  // namespace ostrel::lineage::parser
