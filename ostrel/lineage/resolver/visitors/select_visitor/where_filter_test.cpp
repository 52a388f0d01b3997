/*
 * Each test sends SQL text through a StatementRun and compares the lines clause_edges prints with
 * expected strings, so generated names, their numbers and the rendered condition text are all
 * under test. The parameterised suite covers plain WHERE clauses and checks their JOIN and FILTER
 * lines as a full ordered list. The tests after it cover queries nested in a statement, and most
 * of them look only for single lines. Every test builds its own StatementRun, so numbering starts
 * at 000001 each time, while several statements in one script share a graph and a counter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/clause_edges_test.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::AllOf;
using testing::clause_edges;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using testing::StatementRun;
using testing::TableColumnsProvider;

// One script and the exact list it must give: a missing, additional or reordered edge fails the
// case.
struct FilterCase {
  std::string sql;
  // Every JOIN and FILTER edge of the run, in order.
  std::vector<std::string> edges;
};

class WhereFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(WhereFilter, ClauseEdges) {
  StatementRun run;
  run.run(GetParam().sql);
  // StatementRun turns a statement that throws into a RESOLVE_ERROR warning, so this check tells a
  // failed run from one that merely yields no edges.
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  std::vector<std::string> edges;
  for (const std::string& line : clause_edges(run)) {
    // Other edge types, such as the DIRECT edges of the select list, are dropped here, so the
    // cases need to list only what the WHERE produces.
    if (line.find(" JOIN") != std::string::npos || line.find(" FILTER") != std::string::npos) {
      edges.push_back(line);
    }
  }
  EXPECT_THAT(edges, ElementsAreArray(GetParam().edges));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhereFilter,
    ::testing::Values(
        FilterCase{"SELECT * FROM t WHERE t.status = 'A'",
                   {"t.status -> __result__.* FILTER (WHERE t.status = 'A')",
                    "__constants__.'A' -> __result__.* FILTER (WHERE t.status = 'A')"}},
        // Join columns reach the star node after the constants.
        FilterCase{"SELECT a.x FROM a, b WHERE a.id = b.a_id AND b.k > 2",
                   {"a.id -> b.a_id JOIN (a.id = b.a_id)",
                    "b.k -> __result__.* FILTER (WHERE a.id = b.a_id AND b.k > 2)",
                    "__constants__.2 -> __result__.* FILTER (WHERE a.id = b.a_id AND b.k > 2)",
                    "a.id -> __result__.* FILTER (WHERE a.id = b.a_id AND b.k > 2)",
                    "b.a_id -> __result__.* FILTER (WHERE a.id = b.a_id AND b.k > 2)"}},
        FilterCase{"SELECT a.x FROM a, b WHERE b.a_id = a.id",
                   {"b.a_id -> a.id JOIN (b.a_id = a.id)",
                    "b.a_id -> __result__.* FILTER (WHERE b.a_id = a.id)",
                    "a.id -> __result__.* FILTER (WHERE b.a_id = a.id)"}},
        // Two aliases of one table: one table, so no join.
        // Operands are met right to left.
        FilterCase{"SELECT x.id FROM t x, t y WHERE x.id = y.parent_id",
                   {"t.parent_id -> __result__.* FILTER (WHERE x.id = y.parent_id)",
                    "t.id -> __result__.* FILTER (WHERE x.id = y.parent_id)"}},
        FilterCase{
            "SELECT a.x FROM a, b WHERE NOT (a.id = b.id OR COALESCE(a.k = b.k, FALSE))",
            {"a.k -> b.k JOIN (a.k = b.k)", "a.id -> b.id JOIN (a.id = b.id)",
             "__constants__.FALSE -> __result__.* FILTER (WHERE NOT (a.id = b.id OR COALESCE(a.k = "
             "b.k, FALSE)))",
             "a.k -> __result__.* FILTER (WHERE NOT (a.id = b.id OR COALESCE(a.k = b.k, FALSE)))",
             "b.k -> __result__.* FILTER (WHERE NOT (a.id = b.id OR COALESCE(a.k = b.k, FALSE)))",
             "a.id -> __result__.* FILTER (WHERE NOT (a.id = b.id OR COALESCE(a.k = b.k, FALSE)))",
             "b.id -> __result__.* FILTER (WHERE NOT (a.id = b.id OR COALESCE(a.k = b.k, "
             "FALSE)))"}},
        FilterCase{"SELECT t.a FROM t WHERE t.x IS NULL",
                   {"t.x -> __result__.* FILTER (WHERE t.x IS NULL)"}}));

// The result's star node is made on demand as the target of filters, so a query without a WHERE
// must leave the lookup empty.
TEST(WhereFilter, NoClauseNoStarNode) {
  StatementRun run;
  run.run("SELECT a FROM t");
  EXPECT_EQ(run.graph.get_node_by_fqn("__result__.*"), nullptr);
}

// The expected path has two steps: u.k feeds the generated table's column k, and that column
// filters the outer result. Contains compares whole lines, so the second expectation also proves
// that this edge carries no condition text, whereas the edge from the outer column t.a carries the
// full clause.
TEST(WhereSubqueries, InSubqueryFeedsTheOuterStarThroughItsOwnTable) {
  StatementRun run;
  run.run("SELECT a FROM t WHERE a IN (SELECT k FROM u)");
  std::vector<std::string> edges = clause_edges(run);
  EXPECT_THAT(edges, Contains("u.k -> __where_in_000001__.k DIRECT"));
  EXPECT_THAT(edges, Contains("__where_in_000001__.k -> __result__.* FILTER"));
  EXPECT_THAT(edges, Contains("t.a -> __result__.* FILTER (WHERE a IN (SELECT k FROM u))"));
  // Nothing the subquery reads filters the outer query directly.
  EXPECT_THAT(edges, Not(Contains(HasSubstr("u.k -> __result__"))));
  const LineageNode* table = run.graph.get_node_by_fqn("__where_in_000001__");
  // ASSERT rather than EXPECT, because the next line dereferences the pointer.
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->type, NodeType::SUBQUERY);
}

// Both statements go through one run, and the counter is not reset between them: the first
// statement's IN takes 000001, the second statement's tables take 000002 and 000003.
TEST(WhereSubqueries, NumbersAreDrawnFromTheRunsCounter) {
  StatementRun run;
  run.run(
      "SELECT a FROM t WHERE a IN (SELECT k FROM u);"
      "SELECT b FROM t WHERE b IN (SELECT k FROM v) AND EXISTS (SELECT w.k FROM w WHERE w.k = "
      "t.b)");
  std::vector<std::string> edges = clause_edges(run);
  EXPECT_THAT(edges, Contains("u.k -> __where_in_000001__.k DIRECT"));
  // The EXISTS operand is met first and numbered first.
  EXPECT_THAT(edges, Contains("w.k -> __where_exists_000002__.k DIRECT"));
  // The IN stands left of the AND, so the stack-based walk in resolve_where_subqueries reaches it
  // after the EXISTS.
  EXPECT_THAT(edges, Contains("v.k -> __where_in_000003__.k DIRECT"));
}

TEST(WhereSubqueries, SubqueriesSeeTheCatalogue) {
  TableColumnsProvider provider(testing::Tables{{"u", {"k"}}},
                                testing::Views{{"v", "CREATE VIEW v AS SELECT k AS vk FROM u"}});
  // The run receives only a pointer to the provider, so the provider is declared first and
  // outlives it.
  StatementRun run("mysql", &provider);
  run.run("SELECT a FROM t WHERE a IN (SELECT vk FROM v) AND a > (SELECT MAX(vk) AS mx FROM v)");
  std::vector<std::string> edges = clause_edges(run);
  // This edge comes from the view's definition and shows that v was expanded although only
  // subqueries read it.
  EXPECT_THAT(edges, Contains("u.k -> v.vk DIRECT"));
  EXPECT_THAT(edges, Contains("v.vk -> __where_in_000001__.vk DIRECT"));
  // The scalar subquery is the right operand, yet it gets the higher number: the first pass
  // numbers the IN, and other subqueries are numbered only in the second pass.
  EXPECT_THAT(edges, Contains("v.vk -> __subq_000002__.mx AGGREGATION [MAX(vk)]"));
}

TEST(WhereSubqueries, OtherSubqueriesGetTablesOfTheirOwnAndFilterTheResult) {
  StatementRun run;
  run.run(
      "SELECT x FROM t WHERE x > (SELECT MAX(y) AS m FROM u) AND z < (SELECT MIN(w) AS n FROM v)");
  std::vector<std::string> edges = clause_edges(run);
  std::string clause =
      "(WHERE x > (SELECT MAX(y) AS m FROM u) AND z < (SELECT MIN(w) AS n FROM v))";
  // Second-pass subqueries are numbered in the order of the text, left to right, unlike IN and
  // EXISTS operands.
  EXPECT_THAT(edges, Contains("u.y -> __subq_000001__.m AGGREGATION [MAX(y)]"));
  EXPECT_THAT(edges, Contains("v.w -> __subq_000002__.n AGGREGATION [MIN(w)]"));
  // Unlike the edge from an IN table, these edges carry the whole outer WHERE as their condition.
  EXPECT_THAT(edges, Contains("__subq_000001__.m -> __result__.* FILTER " + clause));
  EXPECT_THAT(edges, Contains("__subq_000002__.n -> __result__.* FILTER " + clause));
}

// The WHERE mentions only t.x, yet the table of the select-list subquery is expected among the
// sources that filter the block's result.
TEST(WhereSubqueries, SelectListSubqueryTablesFilterTheResult) {
  StatementRun run;
  run.run("SELECT (SELECT MAX(b) AS mb FROM u) AS m FROM t WHERE t.x = 1");
  // The expression resolver names its tables without the closing "__"; either may resolve the
  // item.
  EXPECT_THAT(clause_edges(run, EdgeType::FILTER),
              Contains(AllOf(StartsWith("__subq_000001"),
                             EndsWith(".mb -> __result__.* FILTER (WHERE t.x = 1)"))));
}

TEST(WhereSubqueries, OnlyTheBlocksOwnSubqueryTablesFilterIt) {
  StatementRun run;
  run.run(
      "SELECT x FROM t WHERE x > (SELECT MAX(y) AS m FROM u);"
      "SELECT s.a FROM (SELECT a FROM v) AS s, (SELECT b FROM w) WHERE s.a = 1");
  std::vector<std::string> edges = clause_edges(run, EdgeType::FILTER);
  EXPECT_THAT(edges, Contains("__subq_000001__.m -> __result__.* FILTER (WHERE x > (SELECT "
                              "MAX(y) AS m FROM u))"));
  // The second query has a derived table named __subq_000002__ and a WHERE of its own: neither
  // the first query's subquery table nor its own derived table filters it.
  EXPECT_THAT(edges, Contains("s.a -> __result__.* FILTER (WHERE s.a = 1)"));
  // Both statements write to the same __result__.* node, so the condition text is what singles out
  // the second statement's edges.
  for (const std::string& edge : edges) {
    if (edge.find("(WHERE s.a = 1)") != std::string::npos) {
      EXPECT_THAT(edge, Not(HasSubstr("__subq_"))) << edge;
    }
  }
}

// A subquery without outputs, after USE: its table's star node sits under the database, so the
// table has no column of its own, and the subquery's tables feed that star node.
TEST(WhereSubqueries, ExistsWithoutColumnOutputsIsFedByItsTables) {
  StatementRun run("postgres");
  // With a default database set, the expected names all take the "db." prefix.
  run.context.default_db = "db";  // as after USE db
  run.run("SELECT a FROM t WHERE EXISTS (SELECT FROM orders o JOIN items i ON o.id = i.oid)");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  // The list is exact, so the join's ON columns add no FILTER edge. The outer edge comes first
  // because the subquery's output is linked before its tables are. The sources are o and i, not
  // orders and items, since the fallback uses the name each table has in the query.
  EXPECT_THAT(clause_edges(run, EdgeType::FILTER),
              ElementsAreArray({"db.__where_exists_000001__.* -> db.__result__.* FILTER",
                                "db.o.* -> db.__where_exists_000001__.* FILTER",
                                "db.i.* -> db.__where_exists_000001__.* FILTER"}));
}

// Without a default database the star is a column of the subquery's own table. It serves as the
// output that filters the outer result, and its presence makes resolve_exists return before it
// would link o.* to it.
TEST(WhereSubqueries, ExistsWithAStarOutputFeedsTheOuterStarOnly) {
  StatementRun run;
  run.run("SELECT a FROM t WHERE EXISTS (SELECT * FROM orders o)");
  EXPECT_THAT(clause_edges(run, EdgeType::FILTER),
              ElementsAreArray({"__where_exists_000001__.* -> __result__.* FILTER"}));
}

// The node is planted under the name the first EXISTS of a fresh run will get, so it is already a
// child of that table when the subquery is resolved. Both references are taken before the run and
// read after it, which relies on the graph keeping nodes and edges in place while it grows and
// after they are removed.
TEST(WhereSubqueries, ExistsDropsConstantOutputsWithTheirEdges) {
  StatementRun run;
  // A constant output of the subquery's table, as a projection may leave one.
  LineageNode& constant = run.graph.add_node({.type = NodeType::LITERAL,
                                              .name = "1",
                                              .fqn = "__where_exists_000001__.1",
                                              .parent_id = "__where_exists_000001__"});
  LineageEdge& into_constant =
      run.graph.add_edge({.source_id = "__constants__.1", .target_id = constant.id});
  run.run("SELECT a FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.k = t.a)");
  EXPECT_TRUE(run.graph.is_removed(constant));
  EXPECT_TRUE(run.graph.is_removed(into_constant));
  EXPECT_THAT(clause_edges(run), Not(Contains(HasSubstr("__where_exists_000001__.1"))));
}

// The inner WHERE is written with the alias o, but its edges must start at orders. The last check
// makes sure no separate node for o.status was left in the graph.
TEST(WhereSubqueries, InnerWhereFiltersTheSubqueryTableByRealTables) {
  StatementRun run;
  run.run("SELECT a FROM t WHERE a IN (SELECT o.k FROM orders o WHERE o.status = 'A')");
  std::vector<std::string> edges = clause_edges(run, EdgeType::FILTER);
  std::string inner = " FILTER (WHERE o.status = 'A')";
  EXPECT_THAT(edges, Contains("orders.status -> __where_in_000001__.*" + inner));
  EXPECT_THAT(edges, Contains("__constants__.'A' -> __where_in_000001__.*" + inner));
  EXPECT_EQ(run.graph.get_node_by_fqn("o.status"), nullptr);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
