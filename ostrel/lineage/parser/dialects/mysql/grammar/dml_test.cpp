/*
 * Checks the trees built for queries and for INSERT, REPLACE and UPDATE in MySQL's own forms. Most
 * tests show that a MySQL spelling gives the same tree shape as a common one: TABLE t as a SELECT
 * *, INSERT ... SET as INSERT ... VALUES, REPLACE as INSERT. Expected dumps are put together from
 * string pieces, many of them left open so that a case can add arguments before closing the
 * parentheses. When a dump changes, count the parentheses across the pieces and not within one of
 * them.
 */
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql_test_util.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using namespace test_support;  // NOLINT(google-build-using-namespace)

using QueryAndDmlTest = MySQLGrammarTest;

// The rest goes in before the closing parenthesis of Select, so it has to start with a comma and a
// space, as in ", limit=...".
std::string star_from(const std::string& name, const std::string& rest = "") {
  return "Select(expressions=[Star()], from_=From(this=" + table(name) + ")" + rest + ")";
}

// A user variable as the target of INTO is wrapped in a Table node, the same kind of node a real
// target table gets.
std::string variable(const std::string& name) {
  return "Table(this=Parameter(this=Var(this=\"" + name + "\")))";
}

// TABLE is accepted where a query may stand: as a statement, on both sides of UNION, as the source
// of an INSERT and inside IN. There it gets a Subquery around it, like a SELECT in parentheses.
TEST_F(QueryAndDmlTest, TableStatementsAndQueries) {
  expect_dumps({
      {"TABLE t", star_from("t")},
      {"TABLE t ORDER BY a DESC LIMIT 2",
       star_from("t", ", order=Order(expressions=[Ordered(this=" + column("a") +
                          ", desc=true)]), limit=Limit(expression=Literal(this=\"2\"))")},
      {"TABLE t1 UNION TABLE t2",
       "Union(this=" + star_from("t1") + ", expression=" + star_from("t2") + ", distinct=true)"},
      {"INSERT INTO t2 TABLE t1",
       "Insert(this=" + table("t2") + ", expression=" + star_from("t1") + ")"},
      // A quoted `table` is a table name.
      {"SELECT * FROM `table`",
       "Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this=\"table\", "
       "quoted=true))))"},
      {"SELECT * FROM t WHERE x IN (TABLE t)",
       star_from("t", ", where=Where(this=In(this=" + column("x") +
                          ", query=Subquery(this=" + star_from("t") + ")))")},
  });
}

TEST_F(QueryAndDmlTest, IntoForms) {
  // Ends inside the Select, after a comma: into and from_ are added by each case.
  const std::string select_a = "Select(expressions=[" + column("a") + "], ";
  const std::string from_t = "from_=From(this=" + table("t") + ")";
  // INTO before FROM and INTO after the whole query give one tree. A single variable stands alone,
  // while several are gathered in a Tuple in the order written. For OUTFILE only the path is kept;
  // the FIELDS and LINES options are read and dropped.
  expect_dumps({
      {"SELECT a FROM t INTO @v",
       select_a + "into=Into(this=" + variable("v") + "), " + from_t + ")"},
      {"SELECT a INTO @v FROM t",
       select_a + "into=Into(this=" + variable("v") + "), " + from_t + ")"},
      {"SELECT a, b FROM t INTO @x, @y", "Select(expressions=[" + column("a") + ", " + column("b") +
                                             "], into=Into(this=Tuple(expressions=[" +
                                             variable("x") + ", " + variable("y") + "])), " +
                                             from_t + ")"},
      {"SELECT * FROM t INTO OUTFILE '/tmp/x' FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY "
       "'\"' LINES TERMINATED BY '\\n'",
       "Select(expressions=[Star()], into=Into(this=Literal(this=\"/tmp/x\", is_string=true)), " +
           from_t + ")"},
      // The export options end where the query goes on.
      {"SELECT a INTO DUMPFILE '/tmp/x' FROM t ORDER BY a",
       select_a + "into=Into(this=Literal(this=\"/tmp/x\", is_string=true)), " + from_t +
           ", order=Order(expressions=[Ordered(this=" + column("a") + ", nulls_first=true)]))"},
      {"SELECT a INTO TEMPORARY TABLE t2 FROM t",
       select_a + "into=Into(this=" + table("t2") + ", temporary=true), " + from_t + ")"},
  });
}

// The joins belong to the Table node of the first table and not to the Select, so code that walks
// a query has to look for them there.
TEST_F(QueryAndDmlTest, JoinsHangOnTheFirstFromTable) {
  // The Join is left open, so that the second case can add side and kind to it.
  const std::string join =
      "Join(this=" + table("b") +
      ", on=EQ(this=Column(this=Identifier(this=\"id\"), "
      "table=Identifier(this=\"a\")), expression=Column(this=Identifier(this=\"id\"), "
      "table=Identifier(this=\"b\")))";
  const std::string a_with =
      "Select(expressions=[Star()], from_=From(this=Table(this=Identifier("
      "this=\"a\"), joins=[";
  // The closing piece ends, in order, the Join, the joins list, the Table, the From and the
  // Select. The braces and OJ of the ODBC form leave no trace in the tree.
  expect_dumps({
      {"SELECT * FROM a JOIN b ON a.id = b.id", a_with + join + ")])))"},
      {"SELECT * FROM { OJ a LEFT OUTER JOIN b ON a.id = b.id }",
       a_with + join + ", side=\"LEFT\", kind=\"OUTER\")])))"},
  });
}

// The assignments are split: the names on the left become the Schema's columns and the values on
// the right become one Tuple, in the same order. For a = 1, b = 2 that is the columns a, b and the
// row (1, 2).
TEST_F(QueryAndDmlTest, InsertSetTakesTheShapeOfInsertValues) {
  // Names taken from SET are Column nodes, whereas a written column list holds bare Identifiers,
  // as the INSERT LOCAL case shows. Code that reads the target columns has to accept both.
  const std::string schema_ab = "Insert(this=Schema(this=" + table("t") + ", expressions=[" +
                                column("a") + ", " + column("b") + "]), ";
  // Values is left open here because a row alias is added inside it; a case without an alias
  // closes both Values and Insert.
  const std::string row_12 =
      "expression=Values(expressions=[Tuple(expressions=[Literal(this=\"1\"), "
      "Literal(this=\"2\")])]";
  // AS new follows the last value but names the whole row: it moves from the value 2 to the Values
  // node, which is what new.b in ON DUPLICATE KEY UPDATE refers to.
  expect_dumps({
      {"INSERT INTO t SET a = 1, b = 'x'",
       schema_ab + "expression=Values(expressions=[Tuple(expressions=[Literal(this=\"1\"), "
                   "Literal(this=\"x\", is_string=true)])]))"},
      {"INSERT INTO t SET a = 1, b = 2 AS new ON DUPLICATE KEY UPDATE b = new.b + 1",
       schema_ab + row_12 +
           ", alias=TableAlias(this=Identifier(this=\"new\"))), "
           "conflict=OnConflict(duplicate=true, expressions=[EQ(this=" +
           column("b") +
           ", expression=Add(this=Column(this=Identifier(this=\"b\"), "
           "table=Identifier(this=\"new\")), expression=Literal(this=\"1\")))], "
           "action=Var(this=\"UPDATE\")))"},
      {"INSERT INTO t SET a = 1, b = 2 AS new (m, n)",
       schema_ab + row_12 +
           ", alias=TableAlias(this=Identifier(this=\"new\"), columns=[Identifier(this=\"m\"), "
           "Identifier(this=\"n\")])))"},
      // The first value's alias is the row alias; later ones are dropped.
      {"INSERT INTO t SET a = 1 AS x, b = 2 AS y",
       schema_ab + row_12 + ", alias=TableAlias(this=Identifier(this=\"x\"))))"},
      {"INSERT IGNORE INTO t SET a = 1, b = 2", schema_ab + row_12 + "), ignore=true)"},
      {"INSERT LOCAL INTO t (a, b) VALUES (1, 2)",
       "Insert(this=Schema(this=" + table("t") +
           ", expressions=[Identifier(this=\"a\"), Identifier(this=\"b\")]), " + row_12 + "))"},
  });
}

// The tree carries no mark of REPLACE, so a consumer can't tell it from a plain INSERT.
TEST_F(QueryAndDmlTest, ReplaceIsReadAsInsert) {
  expect_dumps({
      {"REPLACE INTO t VALUES (1, 'a')",
       "Insert(this=" + table("t") +
           ", expression=Values(expressions=[Tuple(expressions=[Literal(this=\"1\"), "
           "Literal(this=\"a\", is_string=true)])]))"},
      {"REPLACE INTO t SET a = 1",
       "Insert(this=Schema(this=" + table("t") + ", expressions=[" + column("a") +
           "]), expression=Values(expressions=[Tuple(expressions=[Literal(this=\"1\")])]))"},
      {"REPLACE INTO t SELECT a FROM s", "Insert(this=" + table("t") +
                                             ", expression=Select(expressions=[" + column("a") +
                                             "], from_=From(this=" + table("s") + ")))"},
  });
  // Words left inside the REPLACE text are dropped; the next statement is read normally.
  EXPECT_EQ(parse_dumps("REPLACE INTO t VALUES (1)) stray; SELECT 2", "custommysql"),
            (std::vector<std::string>{
                "Insert(this=" + table("t") +
                    ", expression=Values(expressions=[Tuple(expressions=[Literal(this=\"1\")])]))",
                "Select(expressions=[Literal(this=\"2\")])"}));
}

// Tables after the first comma become joins of the first table, without an ON; the condition that
// links them stays in WHERE.
TEST_F(QueryAndDmlTest, MultiTableUpdate) {
  // Shared by two cases, since the second table is called d in both, whether it is a named table
  // or a subquery.
  const std::string set_where =
      "expressions=[EQ(this=Column(this=Identifier(this=\"a\"), table=Identifier(this=\"t1\")), "
      "expression=Literal(this=\"1\"))], where=Where(this=EQ(this=Column(this=Identifier(this="
      "\"id\"), table=Identifier(this=\"t1\")), expression=Column(this=Identifier(this=\"id\"), "
      "table=Identifier(this=\"d\"))))";
  // In the single-table form ORDER BY and LIMIT are kept on the Update node. The ascending order
  // shows nulls_first=true, which the DESC case of the TABLE test does not have.
  expect_dumps({
      {"UPDATE t1, t2 AS d SET t1.a = 1 WHERE t1.id = d.id",
       "Update(this=Table(this=Identifier(this=\"t1\"), joins=[Join(this=Table(this=Identifier("
       "this=\"t2\"), alias=TableAlias(this=Identifier(this=\"d\"))))]), " +
           set_where + ")"},
      {"UPDATE t1, (SELECT id FROM s) AS d SET t1.a = 1 WHERE t1.id = d.id",
       "Update(this=Table(this=Identifier(this=\"t1\"), joins=[Join(this=Subquery(this=Select("
       "expressions=[" +
           column("id") + "], from_=From(this=" + table("s") +
           ")), alias=TableAlias(this=Identifier(this=\"d\"))))]), " + set_where + ")"},
      {"UPDATE t SET a = 1 WHERE b = 2 ORDER BY c LIMIT 3",
       "Update(this=" + table("t") + ", expressions=[EQ(this=" + column("a") +
           ", expression=Literal(this=\"1\"))], where=Where(this=EQ(this=" + column("b") +
           ", expression=Literal(this=\"2\"))), order=Order(expressions=[Ordered(this=" +
           column("c") + ", nulls_first=true)]), limit=Limit(expression=Literal(this=\"3\")))"},
  });
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
