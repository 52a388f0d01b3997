/*
 * Parses short PL/SQL statements with the "customoracle" dialect and compares the text dump of
 * each tree with an expected string, "null" standing for a statement that yields no node. Where a
 * test passes a diagnostics list, an empty list shows that no token was left over, because the
 * statement loop raises an error for leftovers. Where sqlkit's own reading should be kept, the
 * expected dump comes from parsing the same SQL as "oracle". The fixture registers the dialect
 * before its tests run, since they look it up by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using test_support::parse_dump;
using test_support::parse_dumps;

class CustomOracleStatementsTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so registration is called many times in one process and
  // has to tolerate repeats.
  void SetUp() override { register_oracle_dialect(); }
};

TEST_F(CustomOracleStatementsTest, GuardsBecomeConditions) {
  // Each pair is the SQL and its dump. A parenthesis or comma is a token of its own, so IN ('a',
  // 'b') comes back as IN ( 'a' , 'b' ), while N'x' is one token copied from the source with its
  // prefix and quotes. The EXIT WHEN case has no semicolon: its loop also stops at the end of the
  // tokens.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"IF v_count > 0 THEN", R"(Condition(this=Literal(this="v_count > 0", is_string=true)))"},
      // String literals keep their quotes: no phantom column A.
      {"ELSIF status = 'A' THEN",
       R"(Condition(this=Literal(this="status = 'A'", is_string=true)))"},
      {"IF name = N'x' OR code IN ('a', 'b') THEN",
       R"d(Condition(this=Literal(this="name = N'x' OR code IN ( 'a' , 'b' )", is_string=true)))d"},
      // Parts are joined by one space whatever the spacing written.
      {"IF a>=1 AND b<2 THEN",
       R"(Condition(this=Literal(this="a >= 1 AND b < 2", is_string=true)))"},
      {"EXIT WHEN c1%NOTFOUND", R"(Condition(this=Literal(this="c1 % NOTFOUND", is_string=true)))"},
  };
  for (const auto& [sql, expected] : cases) {
    std::vector<std::string> diagnostics;
    EXPECT_EQ(parse_dump(sql, "customoracle", &diagnostics), expected) << sql;
    EXPECT_TRUE(diagnostics.empty()) << sql;
  }
  // The dump shows the class only as text; this checks that the node carries the very Condition
  // class that procedural_nodes() hands out.
  sqlkit::ParseResult parsed = sqlkit::parse("IF x = 1 THEN", "customoracle");
  EXPECT_EQ(parsed.statements.front()->cls(), procedural_nodes().Condition);
}

// IF THEN and EXIT WHEN reach the guard code but collect no parts, so they give null instead of a
// Condition with empty text. The EXCEPTION, WHEN and THEN cases are skipped whole, up to a
// semicolon or the end.
TEST_F(CustomOracleStatementsTest, BlockWordsYieldNothingAndLeaveNoToken) {
  for (const char* sql :
       {"IF THEN", "EXIT", "EXIT WHEN", "END IF", "END LOOP", "END my_proc",
        "EXECUTE IMMEDIATE 'DELETE FROM t WHERE a = 1'", "EXCEPTION WHEN OTHERS THEN NULL",
        "WHEN NO_DATA_FOUND THEN v := 0", "THEN x := 1"}) {
    std::vector<std::string> diagnostics;
    EXPECT_EQ(parse_dump(sql, "customoracle", &diagnostics), "null") << sql;
    // The streamed front() is evaluated only when the check fails, which means the list has an
    // element.
    EXPECT_TRUE(diagnostics.empty()) << sql << ": " << diagnostics.front();
  }
}

// The IF branch stops right after THEN, so y := 1 stays in the chunk and the statement loop
// reports it, though the Condition is still returned.
TEST_F(CustomOracleStatementsTest, TokensLeftAfterAGuardAreReported) {
  std::vector<std::string> diagnostics;
  EXPECT_EQ(parse_dump("IF x > 0 THEN y := 1", "customoracle", &diagnostics),
            R"(Condition(this=Literal(this="x > 0", is_string=true)))");
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_NE(diagnostics.front().find("Unexpected token"), std::string::npos);

  diagnostics.clear();
  // END takes the next word with it only if that is a VAR token; CASE is not, so it is left over
  // and reported.
  EXPECT_EQ(parse_dump("END CASE", "customoracle", &diagnostics), "null");
  EXPECT_FALSE(diagnostics.empty());
}

// Semicolons cut the script into six statements, and one that yields nothing still fills its
// place, so ELSE is index 2 and END IF index 4.
TEST_F(CustomOracleStatementsTest, ElseDoesNotEndTheScript) {
  const char* script =
      "IF a = 1 THEN; UPDATE t SET b = 1; ELSE; UPDATE t SET b = 2; END IF; SELECT c FROM u";
  const std::vector<std::string> dumps = parse_dumps(script, "customoracle");
  ASSERT_EQ(dumps.size(), 6u);
  EXPECT_EQ(dumps[0], R"(Condition(this=Literal(this="a = 1", is_string=true)))");
  EXPECT_EQ(dumps[2], "null");
  EXPECT_EQ(dumps[3], parse_dump("UPDATE t SET b = 2", "oracle"));
  // END IF goes through parse_statement and gives null; only an END with nothing after it in its
  // chunk becomes an EndStatement.
  EXPECT_EQ(dumps[4], "null");
  EXPECT_EQ(dumps[5], parse_dump("SELECT c FROM u", "oracle"));
}

// The dispatcher wants ALTER, SESSION and SET in a row, steps over all three and lets parse_set
// read the assignment.
TEST_F(CustomOracleStatementsTest, AlterSessionSet) {
  EXPECT_EQ(
      parse_dump("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'", "customoracle"),
      R"(Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this="NLS_DATE_FORMAT")), expression=Literal(this="YYYY-MM-DD", is_string=true)))]))");
  // Other ALTER SESSION forms are sqlkit's.
  EXPECT_EQ(parse_dump("ALTER SESSION ENABLE PARALLEL DML", "customoracle"),
            parse_dump("ALTER SESSION ENABLE PARALLEL DML", "oracle"));
}

// The restriction hangs on the Select as an option, not on the Create around it, and a constraint
// name becomes that option's expression.
TEST_F(CustomOracleStatementsTest, QueryRestrictions) {
  EXPECT_EQ(
      parse_dump("CREATE VIEW v AS SELECT a FROM t WITH READ ONLY", "customoracle"),
      R"(Create(this=Table(this=Identifier(this="v")), kind="VIEW", expression=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t"))), options=[QueryOption(this=Var(this="WITH READ ONLY"))])))");
  EXPECT_EQ(
      parse_dump("CREATE VIEW v AS SELECT a FROM t WITH CHECK OPTION CONSTRAINT v_chk",
                 "customoracle"),
      R"(Create(this=Table(this=Identifier(this="v")), kind="VIEW", expression=Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t"))), options=[QueryOption(this=Var(this="WITH CHECK OPTION"), expression=Identifier(this="v_chk"))])))");

  // A WITH that is no restriction sets no options and stays for the statement loop.
  std::vector<std::string> diagnostics;
  EXPECT_EQ(
      parse_dump("SELECT a FROM t WITH foo", "customoracle", &diagnostics),
      R"(Select(expressions=[Column(this=Identifier(this="a"))], from_=From(this=Table(this=Identifier(this="t")))))");
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_NE(diagnostics.front().find("Unexpected token"), std::string::npos);
}

// DATEDIFF without a unit gets DAY and keeps its argument order. TIMESTAMPDIFF(MINUTE, a, b) swaps
// its operands, so b is this and a is expression. SET(x) inside a query is a plain function call,
// not a SET statement.
TEST_F(CustomOracleStatementsTest, ParserTableAdditions) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT DATEDIFF(a, b), TIMESTAMPDIFF(MINUTE, a, b) FROM t",
       R"(Select(expressions=[DateDiff(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b")), unit=Var(this="DAY")), TimestampDiff(this=Column(this=Identifier(this="b")), expression=Column(this=Identifier(this="a")), unit=Var(this="MINUTE"))], from_=From(this=Table(this=Identifier(this="t")))))"},
      {"SELECT SET(x) FROM t",
       R"(Select(expressions=[Anonymous(this="SET", expressions=[Column(this=Identifier(this="x"))])], from_=From(this=Table(this=Identifier(this="t")))))"},
      {"SELECT * FROM t PARTITION (p1)",
       R"(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="t"), partition=Partition(expressions=[Column(this=Identifier(this="p1"))])))))"},
  };
  for (const auto& [sql, expected] : cases) {
    EXPECT_EQ(parse_dump(sql, "customoracle"), expected) << sql;
  }
}

// Uses no fixture, so no SetUp call of this test comes before the eight threads that register at
// once.
TEST(CustomOracleRegistrationTest, RegistersOnceFromManyThreads) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([] { register_oracle_dialect(); });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(sqlkit::Dialect::get_or_raise("customoracle").name(), "customoracle");
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
