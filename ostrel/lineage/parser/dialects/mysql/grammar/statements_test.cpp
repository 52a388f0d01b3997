/*
 * Checks the custommysql dialect on statements used in and around routines: CALL, prepared
 * statements, RETURN, GET DIAGNOSTICS, FETCH, KILL and LOAD. Most cases pair SQL with the exact
 * dump of its tree. Where a dump cannot show a detail, the test parses again and inspects the
 * nodes themselves, and incomplete statements are checked through the first diagnostic they
 * report. A further test compares ordinary statements with the library's own mysql dialect, to
 * show that the custom grammar leaves them unchanged.
 */
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql_test_util.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using namespace test_support;  // NOLINT(google-build-using-namespace)

using StatementsTest = MySQLGrammarTest;

const std::string kOne = "Literal(this=\"1\")";

// Without arguments the expressions field is left out altogether, not written as an empty list, so
// `CALL p` and `CALL p()` share one expected dump.
std::string call(const std::string& procedure, const std::string& arguments = "") {
  return "Call(this=" + procedure + (arguments.empty() ? "" : ", expressions=[" + arguments + "]") +
         ")";
}

TEST_F(StatementsTest, Call) {
  const std::string db_p = "Table(this=Identifier(this=\"p\"), db=Identifier(this=\"db\"))";
  expect_dumps({
      {"CALL p", call(table("p"))},
      {"CALL p()", call(table("p"))},
      {"CALL db.p (1, 'a')", call(db_p, kOne + ", Literal(this=\"a\", is_string=true)")},
      {"CALL p(f(1, 2), @v + 1)",
       call(table("p"),
            "Anonymous(this=\"f\", expressions=[" + kOne +
                ", Literal(this=\"2\")]), Add(this=Parameter(this=Var(this=\"v\")), expression=" +
                kOne + ")")},
      // Quoted names are identifiers; a comment after the call is no part of the name.
      {"CALL `my db`.`p`(1) /* note */",
       call("Table(this=Identifier(this=\"p\", quoted=true), db=Identifier(this=\"my db\", "
            "quoted=true))",
            kOne)},
      {"CALL p(1) -- note", call(table("p"), kOne)},
      // The argument list ends at the first operator the term rule does not take.
      {"CALL p(a = 1)", call(table("p"), column("a"))},
  });
  // A dump shows a class by name; comparing the class pointer proves that the node is the shared
  // procedural Call which other code can test for.
  sqlkit::ParseResult parsed = sqlkit::parse("CALL p(1)", "custommysql");
  EXPECT_EQ(parsed.statements[0]->cls(), procedural_nodes().Call);
  // CALL without a procedure name must report the missing `this` argument. The dump it returns is
  // not looked at.
  std::vector<std::string> diagnostics;
  mysql_dump("CALL", &diagnostics);
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_NE(diagnostics.front().find("'this' missing"), std::string::npos);
}

// Variables take two shapes here: after FROM, `@q` is a Parameter around a Var, while after USING,
// `@a` is a Parameter holding the bare name.
TEST_F(StatementsTest, PreparedStatements) {
  expect_dumps({
      {"PREPARE s FROM 'SELECT 1'",
       "Prepare(this=Identifier(this=\"s\"), expression=Literal(this=\"SELECT 1\", "
       "is_string=true))"},
      {"PREPARE s FROM @q",
       "Prepare(this=Identifier(this=\"s\"), expression=Parameter(this=Var("
       "this=\"q\")))"},
      {"EXECUTE s", "Execute(this=Identifier(this=\"s\"))"},
      {"EXECUTE s USING @a, @b",
       "Execute(this=Identifier(this=\"s\"), expressions=[Parameter(this=\"a\"), "
       "Parameter(this=\"b\")])"},
      {"DEALLOCATE   PREPARE s", "DeallocatePrepare(this=Identifier(this=\"s\"))"},
      // A lone "@" is an empty name.
      {"EXECUTE s USING @", "Execute(this=Identifier(this=\"s\"), expressions=[Var(this=\"\")])"},
  });
  std::vector<std::string> diagnostics;
  mysql_dump("PREPARE", &diagnostics);
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_NE(diagnostics.front().find("Required keyword"), std::string::npos);
}

// Diagnostics assignments are kept as texts, with the `@` removed from the variable. In `@a, @b =
// ROW_COUNT` the first name has no item of its own, so one assignment, for b, remains. CURRENT and
// STACKED do not show. FETCH gives identifiers for `@x` and `x` alike and, unlike CALL, does not
// mark a backquoted cursor name as quoted. RETURN wraps its expression in a Select.
TEST_F(StatementsTest, RoutineStatements) {
  expect_dumps({
      {"RETURN v_total * 2", "ReturnStmt(this=Select(expressions=[Mul(this=" + column("v_total") +
                                 ", expression=Literal(this=\"2\"))]))"},
      {"GET DIAGNOSTICS @n = NUMBER",
       "GetDiagnostics(assignments=[\"{'variable': 'n', 'item': 'NUMBER'}\"])"},
      {"GET CURRENT DIAGNOSTICS CONDITION 1 @s = RETURNED_SQLSTATE, @m = MESSAGE_TEXT",
       "GetDiagnostics(condition=\"1\", assignments=[\"{'variable': 's', 'item': "
       "'RETURNED_SQLSTATE'}\", \"{'variable': 'm', 'item': 'MESSAGE_TEXT'}\"])"},
      {"GET STACKED DIAGNOSTICS v_rows = ROW_COUNT",
       "GetDiagnostics(assignments=[\"{'variable': 'v_rows', 'item': 'ROW_COUNT'}\"])"},
      {"GET DIAGNOSTICS @a, @b = ROW_COUNT",
       "GetDiagnostics(assignments=[\"{'variable': 'b', 'item': 'ROW_COUNT'}\"])"},
      {"FETCH c1 INTO a, b",
       "CursorFetch(this=Identifier(this=\"c1\"), variables=[Identifier(this=\"a\"), "
       "Identifier(this=\"b\")])"},
      {"FETCH NEXT FROM c1 INTO @x",
       "CursorFetch(this=Identifier(this=\"c1\"), variables=[Identifier(this=\"x\")])"},
      {"FETCH `c1` INTO x",
       "CursorFetch(this=Identifier(this=\"c1\"), variables=[Identifier(this=\"x\")])"},
      {"KILL 42", "Kill(this=Literal(this=\"42\"))"},
      {"KILL QUERY 42", "Kill(this=Literal(this=\"42\"), kind=\"QUERY\")"},
  });
  // Without INTO there are no target variables, and the diagnostic must name that argument.
  std::vector<std::string> diagnostics;
  mysql_dump("FETCH c1", &diagnostics);
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_NE(diagnostics.front().find("'variables' missing"), std::string::npos);
}

TEST_F(StatementsTest, LoadData) {
  // Builds the expected dump of a LOAD, which is a Copy node of kind LOAD with a single file. The
  // column list, if there is one, goes in rest as params.
  auto copy = [](const std::string& table_node, const std::string& file,
                 const std::string& rest = "") {
    return "Copy(this=" + table_node + ", kind=\"LOAD\", files=[Literal(this=\"" + file +
           "\", is_string=true)]" + rest + ")";
  };
  const std::string ab = ", params=[Identifier(this=\"a\"), Identifier(this=\"b\")]";
  // LOCAL, REPLACE, the partition and the format clauses do not show in the dump, nor do the SET
  // items. LOAD INDEX, and LOAD DATA without INFILE, are held as text.
  expect_dumps({
      {"LOAD DATA INFILE '/tmp/a.csv' INTO TABLE t", copy(table("t"), "/tmp/a.csv")},
      {"LOAD DATA LOW_PRIORITY LOCAL INFILE \"data.txt\" REPLACE INTO TABLE db.t",
       copy("Table(this=Identifier(this=\"t\"), db=Identifier(this=\"db\"))", "data.txt")},
      {"LOAD XML LOCAL INFILE 'p.xml' INTO TABLE t ROWS IDENTIFIED BY '<row>'",
       copy(table("t"), "p.xml")},
      {"LOAD DATA INFILE 'f.csv' INTO TABLE t (a, b) SET c = a + b", copy(table("t"), "f.csv", ab)},
      // The format clauses stand before the column list, as MySQL writes them.
      {"LOAD DATA INFILE 'f.csv' INTO TABLE t PARTITION (p0) CHARACTER SET utf8mb4 FIELDS "
       "TERMINATED BY ',' OPTIONALLY ENCLOSED BY '\"' ESCAPED BY '\\\\' LINES STARTING BY 'x' "
       "TERMINATED BY '\\n' IGNORE 1 LINES (a, @b) SET c = @b * 2, d = 1",
       copy(table("t"), "f.csv", ", params=[Identifier(this=\"a\"), Parameter(this=\"b\")]")},
      {"LOAD INDEX INTO CACHE t", ddl("LOAD INDEX INTO CACHE t")},
      {"LOAD DATA INTO TABLE t", ddl("LOAD DATA INTO TABLE t")},
  });
  // The SET items are absent from the dumps above, so they are read from the node under their own
  // key.
  sqlkit::ParseResult parsed = sqlkit::parse(
      "LOAD DATA INFILE 'f.csv' INTO TABLE t FIELDS TERMINATED BY ',' (a, @b) SET c = @b * 2, d = "
      "a",
      "custommysql");
  sqlkit::Arg set_items = parsed.statements[0]->find_arg(mysql_keys::kSetItems);
  ASSERT_TRUE(set_items.is_list());
  // Guards the two indexes below. The comma must split the clause into `c = @b * 2` and `d = a`,
  // in source order.
  ASSERT_EQ(set_items.list().size(), 2u);
  EXPECT_EQ(set_items.list()[0]->sql("custommysql"), "c = @b * 2");
  EXPECT_EQ(set_items.list()[1]->sql("custommysql"), "d = a");

  EXPECT_TRUE(mysql_dump("LOAD DATA INFILE '' INTO TABLE t", nullptr).starts_with("Command("));
}

// What the grammar does not take over reads as in sqlkit's MySQL.
TEST_F(StatementsTest, InheritedStatementsReadAsInSqlkitsMySQL) {
  // The expected value is the mysql dialect's own dump, so nothing is spelled out by hand. The
  // plain UPDATE also passes through this dialect's own parse_update, which must hand back the
  // inherited result.
  for (const char* sql :
       {"SELECT CONVERT(x USING utf8mb4), CHAR(65 USING utf8) FROM t",
        "SELECT a, ROW_NUMBER() OVER (PARTITION BY b ORDER BY c) AS rn FROM t WHERE d LIKE 'x%'",
        "INSERT INTO t (a, b) VALUES (1, 2) ON DUPLICATE KEY UPDATE b = VALUES(b)",
        "DELETE FROM t WHERE a = 1 LIMIT 2", "CREATE TABLE t (a INT PRIMARY KEY, b TEXT)",
        "UPDATE t SET a = a + 1 WHERE b IN (SELECT b FROM s)", "SHOW FULL COLUMNS FROM t",
        "SELECT * FROM t TABLESAMPLE (10 PERCENT)", "USE db1"}) {
    EXPECT_EQ(mysql_dump(sql, nullptr), parse_dump(sql, "mysql")) << sql;
  }
}

TEST_F(StatementsTest, StatementsHeldAsTextShowTheirText) {
  sqlkit::ParseResult parsed = sqlkit::parse("FLUSH PRIVILEGES", "custommysql");
  // Checks the node's class by name, then that its SQL form shows the original words.
  EXPECT_EQ(parsed.statements[0]->cls()->name(), "_DdlStatement");
  EXPECT_EQ(parsed.statements[0]->sql(), "_DdlStatement(this=FLUSH PRIVILEGES)");
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
