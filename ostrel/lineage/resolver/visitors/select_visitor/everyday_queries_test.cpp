// Queries analysts write every day, run through the whole resolver: each row is a script, its
// dialect and every edge of the graph it gives, in graph order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::resolver {
namespace {

// One row of a table-driven test. The edge list is the complete expected graph, not a selection
// from it.
struct Case {
  const char* dialect;
  const char* sql;
  std::vector<std::string> edges;  // "source -> target TYPE [text]"
};

// Writes an edge in the form of Case::edges, for example "t.a -> __result__.x TRANSFORM [a + 1]".
// An edge with neither expression nor condition ends after its type.
std::vector<std::string> edge_lines(const LineageGraph& graph) {
  std::vector<std::string> lines;
  for (const LineageEdge& edge : graph.edges) {
    std::string line =
        edge.source_id + " -> " + edge.target_id + " " + std::string(to_string(edge.type));
    // JOIN and FILTER edges carry their text as the condition.
    const std::string& text =
        edge.transform_expr.empty() && edge.condition ? *edge.condition : edge.transform_expr;
    if (!text.empty()) line += " [" + text + "]";
    lines.push_back(line);
  }
  return lines;
}

// Order and count both matter: a missing, additional or moved edge fails the row. Each row is
// parsed and resolved by itself, so generated names start afresh, and two rows can both expect
// __union_L_0001__.
void expect_edges(const std::vector<Case>& cases) {
  for (const Case& row : cases) {
    // A failed expectation does not stop the loop, so the trace is what tells which row it came
    // from.
    SCOPED_TRACE(std::string(row.dialect) + ": " + row.sql);
    LineageGraph graph =
        LineageResolver().resolve(parser::get_default_registry()->parse(row.sql, row.dialect));
    EXPECT_THAT(edge_lines(graph), ::testing::ElementsAreArray(row.edges));
  }
}

// Extra parentheses must add no table or step of their own. In the unions, columns meet by
// position and take the left branch's name, so u.b ends in a column called a. One counter numbers
// both branches, hence L_0001 and R_0002.
TEST(EverydayQueries, ParenthesisedBodiesResolveAsTheBareQuery) {
  expect_edges({
      {"postgres",
       "INSERT INTO t (a, b) (SELECT x, y FROM s)",
       {"s.x -> __insert_src__.x DIRECT", "s.y -> __insert_src__.y DIRECT",
        "__insert_src__.x -> t.a DIRECT", "__insert_src__.y -> t.b DIRECT"}},
      {"postgres",
       "INSERT INTO t ((SELECT a FROM s) UNION (SELECT b FROM u))",
       {"s.a -> __union_L_0001__.a DIRECT", "u.b -> __union_R_0002__.b DIRECT",
        "__union_L_0001__.a -> __insert_src__.a UNION",
        "__union_R_0002__.b -> __insert_src__.a UNION", "__insert_src__.a -> t.a DIRECT"}},
      {"postgres",
       "CREATE VIEW v (a, b) AS (SELECT x, y FROM s)",
       {"s.x -> __v_src__.x DIRECT", "s.y -> __v_src__.y DIRECT", "__v_src__.x -> v.a DIRECT",
        "__v_src__.y -> v.b DIRECT"}},
      {"postgres",
       "CREATE TABLE t AS ((SELECT x FROM s))",
       {"s.x -> __t_src__.x DIRECT", "__t_src__.x -> t.x DIRECT"}},
      {"postgres",
       "SELECT c FROM ((SELECT c FROM s)) d",
       {"s.c -> d.c DIRECT", "d.c -> __result__.c DIRECT"}},
      {"postgres",
       "WITH w AS ((SELECT a FROM s)) SELECT a FROM w",
       {"s.a -> w.a DIRECT", "w.a -> __result__.a DIRECT"}},
      {"postgres",
       "(SELECT a FROM s) UNION (SELECT b FROM u)",
       {"s.a -> __union_L_0001__.a DIRECT", "u.b -> __union_R_0002__.b DIRECT",
        "__union_L_0001__.a -> __result__.a UNION", "__union_R_0002__.b -> __result__.a UNION"}},
  });
}

// A bare SYSDATE or USER must not turn into a column such as t.user. The unnamed outputs are
// numbered by their place in the select list: LOCALTIMESTAMP is fourth and gives _col4, though the
// three items before it give no edge. In the WHERE row both real columns carry the whole clause as
// their text and also pass beside the star into the result.
TEST(EverydayQueries, NiladicFunctionsAreNoColumns) {
  expect_edges({
      {"postgres",
       "SELECT SYSDATE, SYSTIMESTAMP, USER, LOCALTIMESTAMP, a FROM t",
       {"__func__.LOCALTIMESTAMP -> __result__._col4 TRANSFORM [LOCALTIMESTAMP]",
        "t.a -> __result__.a DIRECT"}},
      {"mysql",
       "SELECT sysdate, user, CURRENT_USER FROM t",
       {"__func__.CURRENT_USER -> __result__._col3 TRANSFORM [CURRENT_USER()]"}},
      {"postgres",
       "SELECT * FROM t WHERE d < SYSDATE AND u = USER",
       {"t.* -> __result__.* DIRECT", "t.u -> __result__.* FILTER [WHERE d < SYSDATE AND u = USER]",
        "t.d -> __result__.* FILTER [WHERE d < SYSDATE AND u = USER]", "t.u -> __result__.u DIRECT",
        "t.d -> __result__.d DIRECT"}},
      // Quoted, or declared for a table of the query, the name is that column.
      {"postgres", "SELECT \"user\" FROM t", {"t.user -> __result__.user DIRECT"}},
      {"postgres",
       "CREATE TABLE t (\"user\" text); SELECT user FROM t",
       {"t.user -> __result___2.user DIRECT"}},
  });
}

// The full table name is accepted even though the table has an alias, and it leads to the same
// node. In the join row, cid and id are read just by the condition: they reach __join_0__ but not
// the result.
TEST(EverydayQueries, AColumnWithItsTablesFullNameReadsThatTable) {
  expect_edges({
      {"postgres", "SELECT db.t.x FROM db.t AS t1", {"db.t.x -> __result__.x DIRECT"}},
      {"postgres",
       "SELECT sales.orders.amount FROM sales.orders o JOIN sales.customers c ON o.cid = c.id",
       {"sales.orders.cid -> sales.customers.id JOIN [o.cid = c.id]",
        "sales.orders.amount -> __join_0__.amount DIRECT",
        "__join_0__.amount -> __result__.amount DIRECT",
        "sales.orders.cid -> __join_0__.cid DIRECT", "sales.customers.id -> __join_0__.id DIRECT"}},
  });
}

TEST(EverydayQueries, SelectItemsReadEarlierAliasesWhereTheEngineAllowsIt) {
  // The y column is traced through x to the sources of x, and those edges keep the text of x, [a +
  // 1]. Just the constant 2, which y adds itself, carries [x * 2].
  const std::vector<std::string> through_alias = {
      "t.a -> __result__.x TRANSFORM [a + 1]", "__constants__.1 -> __result__.x TRANSFORM [a + 1]",
      "t.a -> __result__.y TRANSFORM [a + 1]", "__constants__.1 -> __result__.y TRANSFORM [a + 1]",
      "__constants__.2 -> __result__.y TRANSFORM [x * 2]"};
  std::vector<Case> cases;
  for (const char* dialect :
       {"duckdb", "redshift", "spark", "databricks", "clickhouse", "teradata"}) {
    cases.push_back({dialect, "SELECT a + 1 AS x, x * 2 AS y FROM t", through_alias});
  }
  // An alias of an aggregate passes on the edge type too: h is a bare reference to s, yet its edge
  // is an AGGREGATION with the text SUM(a).
  cases.push_back(
      {"spark",
       "SELECT SUM(a) AS s, s AS h FROM t",
       {"t.a -> __result__.s AGGREGATION [SUM(a)]", "t.a -> __result__.h AGGREGATION [SUM(a)]"}});
  // Elsewhere the name is a column of the table, as it is where the table is known to have it.
  cases.push_back({"postgres",
                   "SELECT a + 1 AS x, x * 2 AS y FROM t",
                   {"t.a -> __result__.x TRANSFORM [a + 1]",
                    "__constants__.1 -> __result__.x TRANSFORM [a + 1]",
                    "t.x -> __result__.y TRANSFORM [x * 2]",
                    "__constants__.2 -> __result__.y TRANSFORM [x * 2]"}});
  // Even in a dialect that allows alias reads, a declared column x wins over the alias x. The
  // CREATE TABLE is the first statement, so the query's result is numbered __result___2.
  cases.push_back({"duckdb",
                   "CREATE TABLE t (a INT, x INT); SELECT a + 1 AS x, x * 2 AS y FROM t",
                   {"t.a -> __result___2.x TRANSFORM [a + 1]",
                    "__constants__.1 -> __result___2.x TRANSFORM [a + 1]",
                    "t.x -> __result___2.y TRANSFORM [x * 2]",
                    "__constants__.2 -> __result___2.y TRANSFORM [x * 2]"}});
  expect_edges(cases);
}

// Read as a comparison, total would be a column of s; here it must name the output instead. In the
// INSERT row that output feeds the target by position, so total goes into a. Unqualified T-SQL
// tables get the dbo schema.
TEST(EverydayQueries, TsqlNameEqualsExpressionIsAnAlias) {
  expect_edges({
      {"tsql",
       "SELECT total = SUM(amount) FROM s",
       {"dbo.s.amount -> __result__.total AGGREGATION [SUM(amount)]"}},
      {"tsql",
       "INSERT INTO x (a) SELECT total = amount + 1 FROM s",
       {"dbo.s.amount -> __insert_src__.total TRANSFORM [amount + 1]",
        "__constants__.1 -> __insert_src__.total TRANSFORM [amount + 1]",
        "__insert_src__.total -> dbo.x.a DIRECT"}},
  });
}

// A column named in the filter is known by name, so it travels next to the star at every level:
// t.status, then s.status, then the result. In the last row s.x has two kinds of source, the
// computed a + 1 and the x that the star of t may hold.
TEST(EverydayQueries, AStarGoesOnThroughAFilteredSubqueryOrCte) {
  expect_edges({
      {"postgres",
       "SELECT * FROM (SELECT * FROM t WHERE status = 'A') s",
       {"t.* -> s.* DIRECT", "t.status -> s.* FILTER [WHERE status = 'A']",
        "__constants__.'A' -> s.* FILTER [WHERE status = 'A']", "t.status -> s.status DIRECT",
        "s.* -> __result__.* DIRECT", "s.status -> __result__.status DIRECT"}},
      {"postgres",
       "WITH c AS (SELECT * FROM t WHERE status = 'A') SELECT * FROM c",
       {"t.* -> c.* DIRECT", "t.status -> c.* FILTER [WHERE status = 'A']",
        "__constants__.'A' -> c.* FILTER [WHERE status = 'A']", "t.status -> c.status DIRECT",
        "c.* -> __result__.* DIRECT", "c.status -> __result__.status DIRECT"}},
      {"postgres",
       "SELECT * FROM (SELECT *, a + 1 AS x FROM t) s",
       {"t.* -> s.* DIRECT", "t.a -> s.x TRANSFORM [a + 1]",
        "__constants__.1 -> s.x TRANSFORM [a + 1]", "s.* -> __result__.* DIRECT",
        "s.x -> __result__.x DIRECT", "t.x -> s.x DIRECT"}},
  });
}

TEST(EverydayQueries, StarsOfJoinedTablesWithoutSchemaFillTheTargetsWholeRow) {
  // In the join table the stars are kept apart by a prefix, a_* and b_*, and become a.* and b.*
  // again in the next step. Both tables have an id, so the second one is stored as id_2 and stays
  // a separate column all the way.
  const std::vector<std::string> chain = {"a.id -> b.id JOIN [a.id = b.id]",
                                          "a.* -> __join_0__.a_* DIRECT",
                                          "b.* -> __join_0__.b_* DIRECT",
                                          "a.id -> __join_0__.id DIRECT",
                                          "__join_0__.id -> __insert_src__.id DIRECT",
                                          "b.id -> __join_0__.id_2 DIRECT",
                                          "__join_0__.id_2 -> __insert_src__.id_2 DIRECT",
                                          "__join_0__.a_* -> __insert_src__.a.* DIRECT",
                                          "__join_0__.b_* -> __insert_src__.b.* DIRECT"};
  std::vector<std::string> insert = chain;
  // Nothing is known of the columns of t, so both stars end in its single star.
  insert.insert(insert.end(),
                {"__insert_src__.a.* -> t.* DIRECT", "__insert_src__.b.* -> t.* DIRECT"});
  expect_edges({
      {"postgres", "INSERT INTO t SELECT * FROM a JOIN b ON a.id = b.id", insert},
      {"postgres",
       "SELECT a.* FROM a JOIN b ON a.id = b.id",
       {"a.id -> b.id JOIN [a.id = b.id]", "a.* -> __join_0__.a_* DIRECT",
        "a.id -> __join_0__.id DIRECT", "__join_0__.id -> __result__.id DIRECT",
        "__join_0__.a_* -> __result__.a.* DIRECT", "b.id -> __join_0__.id_2 DIRECT"}},
  });
}

// The query writes orders.id for a table created as sales.orders. The complete edge list shows
// that no node under the bare name orders or customers appears. The id of customers is read just
// for the condition and becomes id_2, because the id of orders already has the plain name. The
// query is the third statement, hence __result___3.
TEST(EverydayQueries, JoinChainsOverSchemaQualifiedTablesMakeNoBareNameCopies) {
  expect_edges({
      {"postgres",
       "CREATE TABLE sales.orders (id INT, customer_id INT); CREATE TABLE sales.customers (id INT, "
       "name TEXT); SELECT orders.id, customers.name FROM sales.orders JOIN sales.customers ON "
       "orders.customer_id = customers.id",
       {"sales.orders.customer_id -> sales.customers.id JOIN [orders.customer_id = customers.id]",
        "sales.orders.id -> __join_0__.id DIRECT", "__join_0__.id -> __result___3.id DIRECT",
        "sales.customers.name -> __join_0__.name DIRECT",
        "__join_0__.name -> __result___3.name DIRECT",
        "sales.orders.customer_id -> __join_0__.customer_id DIRECT",
        "sales.customers.id -> __join_0__.id_2 DIRECT"}},
  });
}

}  // namespace
}  // namespace ostrel::lineage::resolver
