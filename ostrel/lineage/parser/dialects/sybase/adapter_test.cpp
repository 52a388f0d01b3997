// The Sybase adapter's rewrite of ASE clauses and its partial-coverage hint.
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/dialects/sybase/adapter.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::parser {
namespace {

struct RewriteCase {
  std::string input;
  // Compared byte for byte, so it spells out the blanks that stay on both sides of a dropped
  // clause: `t HOLDLOCK WHERE` becomes `t  WHERE` with two spaces.
  std::string expected;
};

class SybaseRewrite : public testing::TestWithParam<RewriteCase> {};

// Runs the rewrite a second time over its own output, which must come back unchanged. `INSERT
// IGNORE IGNORE INTO t` shows why: dropping a single IGNORE would leave `INSERT IGNORE INTO t`,
// which a second call would rewrite again.
TEST_P(SybaseRewrite, RewritesOnceAndStaysPut) {
  const SybaseAdapter adapter;
  const std::string once = adapter.preprocess_sql(GetParam().input);
  EXPECT_EQ(once, GetParam().expected);
  EXPECT_EQ(adapter.preprocess_sql(once), once);
}

// Near misses stand beside the rewrites: ROWCOUNT goes only with a number, so `@n` stays, and
// COMPUTE goes only with an aggregate after it. A dropped COMPUTE runs through nested parentheses,
// further aggregates and the BY list, then stops before a semicolon, UNION or the next SELECT. The
// `')'` separator checks that a parenthesis inside a literal does not close the GROUP_CONCAT call.
INSTANTIATE_TEST_SUITE_P(
    Cases, SybaseRewrite,
    testing::Values(
        RewriteCase{"SET ROWCOUNT 100\nSELECT * FROM t\nSET ROWCOUNT 0", "\nSELECT * FROM t\n"},
        RewriteCase{"set rowcount 10;", ";"}, RewriteCase{"SET ROWCOUNT @n", "SET ROWCOUNT @n"},
        RewriteCase{"SELECT * FROM t HOLDLOCK WHERE id = 1", "SELECT * FROM t  WHERE id = 1"},
        RewriteCase{"FROM t NOHOLDLOCK", "FROM t "},
        RewriteCase{"FROM t WITH (HOLDLOCK)", "FROM t WITH ()"},
        RewriteCase{"SELECT HOLDLOCKS, x_holdlock FROM t", "SELECT HOLDLOCKS, x_holdlock FROM t"},
        RewriteCase{"SELECT type, price FROM titles ORDER BY type COMPUTE SUM(price) BY type",
                    "SELECT type, price FROM titles ORDER BY type "},
        RewriteCase{"SELECT a FROM t COMPUTE SUM(price) BY type;\nSELECT 1;",
                    "SELECT a FROM t ;\nSELECT 1;"},
        RewriteCase{"SELECT a FROM t COMPUTE SUM(a) UNION SELECT b FROM u",
                    "SELECT a FROM t  UNION SELECT b FROM u"},
        RewriteCase{"SELECT a FROM t COMPUTE", "SELECT a FROM t COMPUTE"},
        // The clause ends with its own aggregates: the statements after it stay.
        RewriteCase{
            "SELECT a, b FROM t COMPUTE SUM(a * (1 - b)), AVG(b) BY a, t.b\nSELECT c FROM u",
            "SELECT a, b FROM t \nSELECT c FROM u"},
        RewriteCase{"SELECT compute FROM t", "SELECT compute FROM t"},
        RewriteCase{"INSERT IGNORE INTO t VALUES (1)", "INSERT INTO t VALUES (1)"},
        RewriteCase{"insert  ignore into t", "INSERT into t"},
        RewriteCase{"INSERT IGNORE IGNORE INTO t", "INSERT INTO t"},
        RewriteCase{"SELECT GROUP_CONCAT(name ORDER BY name SEPARATOR ', ') FROM t",
                    "SELECT GROUP_CONCAT(name) FROM t"},
        RewriteCase{"group_concat(DISTINCT a ORDER BY a DESC SEPARATOR ';')",
                    "GROUP_CONCAT(DISTINCT a)"},
        RewriteCase{"GROUP_CONCAT(name SEPARATOR ',')", "GROUP_CONCAT(name SEPARATOR ',')"},
        // A call without both clauses stays, and so does the text after it.
        RewriteCase{"SELECT GROUP_CONCAT(a) FROM t ORDER BY b; SELECT f(x SEPARATOR ',')",
                    "SELECT GROUP_CONCAT(a) FROM t ORDER BY b; SELECT f(x SEPARATOR ',')"},
        // Literals, quoted identifiers and comments are not clauses.
        RewriteCase{"SELECT 'HOLDLOCK; COMPUTE SUM(a)' AS [SET ROWCOUNT 5] -- NOHOLDLOCK\n"
                    "/* INSERT IGNORE */ FROM t",
                    "SELECT 'HOLDLOCK; COMPUTE SUM(a)' AS [SET ROWCOUNT 5] -- NOHOLDLOCK\n"
                    "/* INSERT IGNORE */ FROM t"},
        RewriteCase{"SELECT GROUP_CONCAT(a ORDER BY a SEPARATOR ')') FROM t",
                    "SELECT GROUP_CONCAT(a) FROM t"}));

// Unlike the rewrite, the hint also counts words inside comments, and it fires for `SET ROWCOUNT
// @n`, which the rewrite leaves in place. INSERT IGNORE and GROUP_CONCAT raise none, and
// `holdlocks` does not count as HOLDLOCK.
TEST(SybaseHint, ReadsTheTextAsGiven) {
  const SybaseAdapter adapter;
  EXPECT_TRUE(adapter.private_syntax_hint("SET ROWCOUNT @n").has_value());
  EXPECT_TRUE(adapter.private_syntax_hint("SELECT 1 -- compute later").has_value());
  EXPECT_TRUE(adapter.private_syntax_hint("SELECT * FROM t NOHOLDLOCK").has_value());
  EXPECT_FALSE(adapter.private_syntax_hint("INSERT IGNORE INTO t SELECT GROUP_CONCAT(a) FROM u"));
  EXPECT_FALSE(adapter.private_syntax_hint("SELECT holdlocks FROM t"));
}

// The script holds two HOLDLOCKs and a COMPUTE, three reasons for a hint, yet a single one may
// come out.
TEST(SybaseParse, AddsOneHintAfterTheParseWarnings) {
  const std::string sql =
      "SELECT a FROM t HOLDLOCK WHERE a = 1;\nSELECT b FROM u HOLDLOCK COMPUTE SUM(b)";
  // Goes through the registry by alias, so the lookup of `ASE` is tested too; the record then
  // carries the adapter's own name, `sybase`.
  const NormalizedAST record = get_default_registry()->parse(sql, "ASE");
  EXPECT_EQ(record.dialect, "sybase");
  EXPECT_EQ(record.statements.size(), 2u);
  // Stops the test here when there are no warnings, since back() on an empty vector is undefined.
  ASSERT_FALSE(record.warnings.empty());
  const ParseWarning& hint = record.warnings.back();
  EXPECT_EQ(hint.code, "DIALECT_PARTIAL");
  // The fragment is the script as passed in, with HOLDLOCK and COMPUTE still there, not the
  // preprocessed text.
  EXPECT_EQ(hint.sql_fragment, sql);
  // The hint speaks of the whole script, so it points at no single place.
  EXPECT_FALSE(hint.position.has_value());
  EXPECT_EQ(std::count_if(record.warnings.begin(), record.warnings.end(),
                          [](const ParseWarning& w) { return w.code == "DIALECT_PARTIAL"; }),
            1);
  // The count alone would not show that both pieces were read as queries; the key does.
  for (const sqlkit::Expr* statement : record.statements) {
    EXPECT_EQ(statement->key(), "select");
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser
