/*
 * Checks how the resolver turns parsed SQL into names and text: table and column names, the
 * splitting of dotted names, temporary marks, expression text, output names and literal kinds.
 * Most tests parse a short statement, pick out a node, hand it to the function under test and
 * compare the result with a spelled-out value. The plain expression test takes the generator's own
 * output as its reference instead. Nodes are borrowed from a ParseResult, so that result has to
 * stay alive for as long as a node is read.
 */
#include "ostrel/lineage/resolver/core/naming.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"

#include <gtest/gtest.h>

#include <future>

#include "ostrel/lineage/parser/dialects/tsql/grammar.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

// The first Table of a statement, with the parse that owns it.
struct ParsedTable {
  // Keeps the tree alive that `table` points into; the pointer is good only as long as this object
  // lives.
  sqlkit::ParseResult parse;
  const sqlkit::Expr* table;
};

ParsedTable first_table(std::string_view sql, std::string_view dialect = "") {
  sqlkit::ParseResult parse = sqlkit::parse_one(sql, dialect);
  // Looked up before the return moves `parse` away, since its statements can't be relied on after
  // that.
  const sqlkit::Expr* table = parse.statements[0]->find(sqlkit::exp::Table);
  return {std::move(parse), table};
}

TEST(TableFqn, TwoRunsAtOnceNameTheSameTableByTheirOwnDefaultDatabase) {
  // Captures nothing and builds its own context, so the two runs could affect each other only
  // through state kept outside the context. A default database held globally would show up as
  // "shop." on the wrong run.
  auto run = [](bool use_shop) {
    ResolutionContext context;
    if (use_shop) context.default_db = "shop";
    ParsedTable orders = first_table("SELECT * FROM orders");
    return table_node_fqn(*orders.table, context);
  };
  // The async policy gives each run its own thread. The default policy may put a run off until
  // get(), and the two would then never overlap.
  auto with_use = std::async(std::launch::async, run, true);
  auto without_use = std::async(std::launch::async, run, false);
  EXPECT_EQ(with_use.get(), "shop.orders");
  EXPECT_EQ(without_use.get(), "orders");
}

TEST(TableFqn, PartsAsWrittenAndTheDefaultDatabaseOnlyWhereOneIsMissing) {
  ResolutionContext context{.default_db = "shop"};
  struct Case {
    const char* sql;
    const char* expected;
  };
  // Each of these names has a database part, so "shop" must not appear. Letter case is kept, and
  // quotes are dropped even around a name with a space in it.
  for (const Case& c : {Case{"SELECT * FROM db2.orders", "db2.orders"},
                        Case{"SELECT * FROM cat.db.Orders", "cat.db.Orders"},
                        Case{"SELECT * FROM \"My Db\".\"T\"", "My Db.T"}}) {
    ParsedTable parsed = first_table(c.sql);
    EXPECT_EQ(table_node_fqn(*parsed.table, context), c.expected) << c.sql;
  }
}

TEST(TableFqn, ASchemaPartWithoutANameReadsAsNoneOrAsWritten) {
  ResolutionContext context{.default_db = "shop"};
  struct Case {
    const char* sql;
    const char* as_none;
    const char* as_written;
  };
  // A quoted schema with no name counts as missing by default, so the default database takes its
  // place and the catalog stays: a."".b gives a.shop.b. With written_text the empty quotes are
  // kept instead. A `?` schema keeps its own text in both modes, and a table with no schema part
  // at all gets the default database in both.
  for (const Case& c :
       {Case{"DELETE FROM \"\".t", "shop.t", "\"\".t"},
        Case{"DELETE FROM a.\"\".b", "a.shop.b", "a.\"\".b"}, Case{"DELETE FROM ?.t", "?.t", "?.t"},
        Case{"DELETE FROM s.t", "s.t", "s.t"}, Case{"DELETE FROM t", "shop.t", "shop.t"}}) {
    ParsedTable parsed = first_table(c.sql, "postgres");
    EXPECT_EQ(table_node_fqn(*parsed.table, context), c.as_none) << c.sql;
    EXPECT_EQ(table_node_fqn(*parsed.table, context, NamelessSchema::written_text), c.as_written)
        << c.sql;
  }
}

TEST(ParseFqnParts, SplitsDottedNames) {
  using Parts = std::tuple<std::string, std::string, std::string>;
  EXPECT_EQ(parse_fqn_parts(""), Parts("", "", ""));
  // Parts fill the tuple from the right: a lone name is the last part, and two names leave only
  // the first part empty.
  EXPECT_EQ(parse_fqn_parts("orders"), Parts("", "", "orders"));
  // The prefix up to "::" is dropped before the dots are split.
  EXPECT_EQ(parse_fqn_parts("erp::sales.orders"), Parts("", "sales", "orders"));
  // The first three parts are kept and the fourth is dropped.
  EXPECT_EQ(parse_fqn_parts("a.b.c.d"), Parts("a", "b", "c"));
  // Only the first "::" ends a prefix; a later one stays in the name.
  EXPECT_EQ(parse_fqn_parts("x::y::z"), Parts("", "", "y::z"));
}

TEST(ColFqn, JoinsWithADotUnlessTheTableIsEmpty) {
  EXPECT_EQ(col_fqn("", "c"), "c");
  // Only an empty table drops the dot; an empty column leaves it at the end.
  EXPECT_EQ(col_fqn("t", ""), "t.");
  EXPECT_EQ(col_fqn("db.t", "c"), "db.t.c");
}

TEST(IsTempIdentifier, ReadsTheGrammarsTemporaryMark) {
  // Has to run before the parses below, which ask for the dialect by name.
  parser::dialects::register_tsql_dialect();
  ParsedTable temp = first_table("SELECT * FROM #work", "customtsql");
  ParsedTable plain = first_table("SELECT * FROM work", "customtsql");
  EXPECT_TRUE(is_temp_identifier(temp.table));
  EXPECT_FALSE(is_temp_identifier(plain.table));
  // Null is accepted and reads as not temporary.
  EXPECT_FALSE(is_temp_identifier(nullptr));
}

TEST(ExprText, ATryCastReadsAsACast) {
  sqlkit::ParseResult parse = sqlkit::parse_one("SELECT TRY_CAST(x AS INT)", "tsql");
  const sqlkit::Expr* cast = parse.statements[0]->find(sqlkit::exp::TryCast);
  // ASSERT ends the test here, before the null pointer would be dereferenced below.
  ASSERT_NE(cast, nullptr);
  // By default the TRY_ is lost, so both kinds of cast read alike; as_written keeps them apart.
  EXPECT_EQ(expr_sql_text(*cast), "CAST(x AS INT)");
  EXPECT_EQ(expr_sql_text(*cast, TryCastText::as_written), "TRY_CAST(x AS INT)");
}

// Plain columns, constants and operators over them are written without the generator; the text
// must be the generator's for every such node, those written directly and those that are not.
TEST(ExprText, PlainExpressionsReadAsTheGeneratorWritesThem) {
  struct Case {
    const char* sql;
    const char* dialect;
  };
  // The rows mix nodes that plain_expression_text writes with ones it declines. In a + b + c the
  // outer Add has an Add on its left, so it is declined, while the inner a + b is written
  // directly. In the CASE nested in a CASE condition, the outer one is at depth 0, the inner at 2
  // and its `a` at 4, the deepest level accepted.
  const Case cases[] = {
      {"SELECT a, t.b, T_1.Col_2, _x FROM t", ""},
      {"SELECT \"A b\", t.\"c\", \"t\".d, x.\"1\" FROM t", ""},
      {"SELECT `select`, `a``b`, t.`c` FROM t", "mysql"},
      {"SELECT d.t.c, k.d.t.c, t.* FROM t", ""},
      {"SELECT a /* note */, t.b -- tail\nFROM t", ""},
      {"SELECT \u00e9t\u00e9, t.\u00c9 FROM t", ""},
      {"SELECT a FROM t WHERE t.b (+) = 1", "oracle"},
      {"SELECT o.qty * p.price, a + 1, b - 2.5, c = 'A0', d <> e, f != 1, g >= 'x y' FROM t", ""},
      {"SELECT a < b, a <= 10, a > 0.5, 1 + 2, 'a' = 'b', '' = a FROM t", ""},
      {"SELECT a + b + c, a * b * c, a = b = c, (a + b) * c, a - -1, a / b, a % b FROM t", ""},
      {"SELECT a /* x */ = b, a = b /* y */, 'it''s' = a, 'caf\u00e9' = a, 1e5 + a, .5 + a FROM t",
       ""},
      {"SELECT 'a\\b' = a, 'x\ny' = b, a || 'b', 0x1F + a, 1.e3 = b FROM t", "mysql"},
      {"SELECT a + INTERVAL 1 DAY, a = ANY (SELECT b FROM u), a IS NULL FROM t", "mysql"},
      {"SELECT a FROM t WHERE o.status = 'A0'", ""},
      {"SELECT a FROM t WHERE a", ""},
      {"SELECT a FROM t WHERE 1", "tsql"},
      {"SELECT a FROM t WHERE /* c */ a = 1", ""},
      {"SELECT a FROM t WHERE a = 1 AND b IN (SELECT c FROM u WHERE d > 2)", ""},
      {"DELETE FROM t WHERE (a = 1)", ""},
      {"SELECT a AS b, o.qty * p.price AS amount, 1 AS \"q\", a AS b /* c */ FROM t", ""},
      {"SELECT a AS `b`, CAST(a AS INT) AS c, a IS NULL AS n, NULL AS z FROM t", "mysql"},
      {"SELECT a IS NULL, a IS NOT NULL, a IS TRUE, a = NULL, NULL FROM t", ""},
      {"SELECT SUM(o.qty) AS total, max(a), Min(a + 1), AVG(DISTINCT a), MAX(a, b) FROM t", ""},
      {"SELECT COUNT(a), SUM(a) /* c */, SUM(MAX(a)) FROM t GROUP BY b HAVING SUM(o.qty) > 1", ""},
      {"SELECT a FROM t GROUP BY a HAVING MIN(b) = 'x' OR b > 2", "mysql"},
      {"SELECT COUNT(DISTINCT o.cid) AS buyers, count(*), COUNT(a), COUNT(DISTINCT a, b) FROM t",
       ""},
      {"SELECT COUNT(DISTINCT a /* c */), COUNT(ALL a), COUNT(t.*), COUNT(DISTINCT a + 1) FROM t",
       ""},
      {"SELECT COUNT_BIG(a), COUNT(DISTINCT (a)), COUNT(DISTINCT a) OVER () FROM t", "tsql"},
      {"SELECT DISTINCT a, b FROM t", ""},
      {"SELECT MAX(ts) AS last_ts, MIN(a), SUM(a), AVG(a), MAX(a, b) FROM t", "mysql"},
      {"UPDATE t SET a = 1 WHERE f.id IN (SELECT id FROM sales.orders WHERE qty > 3)", "mysql"},
      {"SELECT a FROM t WHERE a IN (1, 2, 'x') AND b IN (SELECT c FROM d.e.f) AND c IN (SELECT c, "
       "d FROM u)",
       ""},
      {"SELECT a FROM t WHERE a IN (SELECT b FROM u AS v) OR a IN (SELECT DISTINCT b FROM u) OR a "
       "IN (SELECT b FROM u WHERE c IN (SELECT d FROM w)) OR a IN (SELECT b FROM u, w)",
       ""},
      {"SELECT a FROM t WHERE a IN (SELECT b FROM u /* c */) OR a NOT IN (SELECT b FROM u LIMIT 1) "
       "OR a IN (SELECT b AS c FROM `u` WHERE d) OR a IN (SELECT 1 FROM u GROUP BY b)",
       "mysql"},
      {"SELECT CASE WHEN t.last_ts IS NULL THEN 'none' ELSE 'some' END AS flag FROM t", ""},
      {"SELECT CASE WHEN a = 1 THEN b WHEN a > 2 THEN c + 1 END, CASE a WHEN 1 THEN 2 END FROM t",
       ""},
      {"SELECT CASE WHEN a THEN 'x' /* c */ ELSE NULL END, CASE WHEN SUM(a) > 0 THEN 1 END FROM t",
       ""},
      {"SELECT IF(a = 1, b, c), CASE WHEN CASE WHEN a THEN b END THEN c END FROM t", "mysql"},
      {"SELECT COUNT(CASE WHEN a IS NULL THEN 1 END) AS n FROM t", "tsql"},
  };
  // Where and Alias are written directly only at depth 0, so they have to be asked for themselves.
  const sqlkit::ClassList kinds = {sqlkit::exp::Column,   sqlkit::exp::Literal, sqlkit::exp::Binary,
                                   sqlkit::exp::Where,    sqlkit::exp::Alias,   sqlkit::exp::Null,
                                   sqlkit::exp::Count,    sqlkit::exp::Case,    sqlkit::exp::If,
                                   sqlkit::exp::Distinct, sqlkit::exp::In};
  for (const Case& c : cases) {
    sqlkit::ParseResult parse = sqlkit::parse_one(c.sql, c.dialect);
    ASSERT_FALSE(parse.statements.empty()) << c.sql;
    // Nested nodes are visited too, so an operand is checked by itself at depth 0 as well as
    // inside its parent's text.
    for (const sqlkit::Expr* node : parse.statements[0]->find_all(kinds)) {
      // sql() is called without a dialect, whichever one the row was parsed with.
      EXPECT_EQ(expr_sql_text(*node), node->sql()) << c.sql;
    }
  }
}

TEST(GetOutputName, OutputNamesOfSelectItems) {
  sqlkit::ParseResult parsed = sqlkit::parse("SELECT x AS a, t.c, *, SUM(y) FROM t");
  std::vector<std::string> names;
  std::size_t index = 0;
  for (const sqlkit::Expr* item : parsed.statements[0]->expressions()) {
    // The index counts from zero and moves on for named items too. SUM(y) is passed 3 and becomes
    // _col4, so the generated number counts from one.
    names.push_back(get_output_name(*item, index++));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "*", "_col4"}));
}

TEST(InferLiteralType, ByNodeKind) {
  struct Case {
    const char* sql;
    const sqlkit::NodeClass* cls;
    const char* expected;
  };
  // The class says which node of the statement is meant: my_udf(1) also holds a literal, yet the
  // function call is the one tested. Casts and intervals count as functions, and a column falls
  // under "expression".
  for (const Case& c : {Case{"SELECT 'a'", sqlkit::exp::Literal, "string"},
                        Case{"SELECT 42", sqlkit::exp::Literal, "number"},
                        Case{"SELECT N'a'", sqlkit::exp::National, "string"},
                        Case{"SELECT my_udf(1)", sqlkit::exp::Anonymous, "function"},
                        Case{"SELECT CAST(x AS INT)", sqlkit::exp::Cast, "function"},
                        Case{"SELECT INTERVAL '1' DAY", sqlkit::exp::Interval, "function"},
                        Case{"SELECT x", sqlkit::exp::Column, "expression"}}) {
    sqlkit::ParseResult parse = sqlkit::parse_one(c.sql);
    const sqlkit::Expr* node = parse.statements[0]->find(c.cls);
    ASSERT_NE(node, nullptr) << c.sql;
    EXPECT_EQ(infer_literal_type(*node), c.expected) << c.sql;
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
