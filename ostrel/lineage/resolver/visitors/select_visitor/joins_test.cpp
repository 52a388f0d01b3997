/*
 * Runs SQL through the lineage resolver and compares the edges it leaves in the graph, written as
 * text with source, target, type, condition and join kind. Most tests build a StatementRun for a
 * dialect, run one or more statements and read the edges back with clause_edges. Statements given
 * to one run share its graph, so an expected list covers them together. NATURAL joins and the
 * pivots also get a column provider as catalogue. One test skips the statement run and calls
 * resolve_join_using on a scope of its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/clause_edges_test.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::clause_edges;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;
using testing::TableColumnsProvider;

// An empty join_edges is an expectation too: the run must then leave no JOIN edge at all.
struct JoinCase {
  std::string dialect;
  std::string sql;
  std::vector<std::string> join_edges;  // every JOIN edge of the run, in order
};

class JoinOn : public ::testing::TestWithParam<JoinCase> {};

// ElementsAreArray compares the whole list in order, so an extra, missing or reordered edge fails
// the case.
TEST_P(JoinOn, EqualitiesOfColumnsBecomeJoinEdges) {
  StatementRun run(GetParam().dialect);
  run.run(GetParam().sql);
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(clause_edges(run, EdgeType::JOIN), ElementsAreArray(GetParam().join_edges));
}

// An edge runs from the left operand to the right as written, so c.id = o.customer_id starts at
// customers even though orders comes first in FROM. Only equalities with a column on both sides
// count, which drops c.active = 1, while the two halves of an OR each give an edge. The two
// columns may belong to one table, as in a.x = a.y. In left outer join the side wins over the
// kind, hence LEFT.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinOn,
    ::testing::Values(
        JoinCase{"mysql",
                 "SELECT o.id, c.name FROM orders o JOIN customers c ON o.customer_id = c.id",
                 {"orders.customer_id -> customers.id JOIN (o.customer_id = c.id) kind=INNER"}},
        JoinCase{"mysql",
                 "SELECT o.id FROM orders o left outer join customers c ON c.id = o.customer_id",
                 {"customers.id -> orders.customer_id JOIN (c.id = o.customer_id) kind=LEFT"}},
        JoinCase{"mysql", "SELECT a.x FROM a CROSS JOIN b", {}},
        JoinCase{"mysql", "SELECT a.x FROM a, b", {}},
        JoinCase{"mysql",
                 "SELECT o.id FROM orders o JOIN customers c ON o.customer_id = c.id AND "
                 "c.active = 1",
                 {"orders.customer_id -> customers.id JOIN (o.customer_id = c.id) kind=INNER"}},
        JoinCase{"mysql",
                 "SELECT a.x FROM a JOIN b ON a.k1 = b.k1 OR a.k2 = b.k2",
                 {"a.k1 -> b.k1 JOIN (a.k1 = b.k1) kind=INNER",
                  "a.k2 -> b.k2 JOIN (a.k2 = b.k2) kind=INNER"}},
        JoinCase{"mysql",
                 "SELECT a.x FROM a JOIN b ON a.x = a.y",
                 {"a.x -> a.y JOIN (a.x = a.y) kind=INNER"}},
        // The subquery's own equality is no key of this join.
        JoinCase{"postgres",
                 "SELECT a.x FROM a JOIN b ON a.id = b.id AND b.k IN (SELECT u.k FROM u WHERE "
                 "u.x = a.x)",
                 {"a.id -> b.id JOIN (a.id = b.id) kind=INNER"}},
        // Joins written inside a parenthesised FROM item.
        JoinCase{"mysql",
                 "SELECT * FROM (a JOIN b ON a.id = b.id)",
                 {"a.id -> b.id JOIN (a.id = b.id) kind=INNER"}},
        JoinCase{"postgres",
                 "SELECT * FROM (a JOIN b ON a.id = b.id)",
                 {"a.id -> b.id JOIN (a.id = b.id) kind=INNER"}},
        // Every join of the chain keeps its own condition.
        JoinCase{"mysql",
                 "SELECT a.x FROM a JOIN b ON a.id = b.id JOIN c ON b.id = c.bid",
                 {"a.id -> b.id JOIN (a.id = b.id) kind=INNER",
                  "b.id -> c.bid JOIN (b.id = c.bid) kind=INNER"}}));

// The three edges link the same two columns and differ only in condition and kind, which is enough
// to keep them apart in the graph. The provider is needed for the NATURAL joins, which find id in
// both tables through it.
TEST(JoinOn, KindStringsPutSideBeforeKindAndMethodInFront) {
  TableColumnsProvider provider(testing::Tables{{"a", {"id"}}, {"b", {"id"}}});
  StatementRun run("mysql", &provider);
  run.run(
      "SELECT a.id FROM a RIGHT JOIN b ON a.id = b.id;"
      "SELECT a.id FROM a NATURAL LEFT JOIN b;"
      "SELECT a.id FROM a NATURAL JOIN b");
  EXPECT_THAT(clause_edges(run, EdgeType::JOIN),
              ElementsAreArray({"a.id -> b.id JOIN (a.id = b.id) kind=RIGHT",
                                "a.id -> b.id JOIN (NATURAL LEFT JOIN (id)) kind=NATURAL LEFT",
                                "a.id -> b.id JOIN (NATURAL INNER JOIN (id)) kind=NATURAL INNER"}));
}

// MySQL nests the joins under the first table, so its FROM sweep registers every joined table
// before the joins are read; a join still pairs only the sources up to its own.
class JoinUsing : public ::testing::TestWithParam<std::string> {};

// In the second statement USING (y) starts at a, the first source, and not at its neighbour b. The
// column keeps the spelling of the USING clause, so Customer_ID is not lower-cased in the edge.
TEST_P(JoinUsing, EachNamedColumnJoinsTheFirstSourceToTheLast) {
  StatementRun run(GetParam());
  run.run(
      "SELECT * FROM orders o JOIN customers c USING (Customer_ID, region);"
      "SELECT * FROM a JOIN b USING (x) JOIN c USING (y)");
  EXPECT_THAT(
      clause_edges(run, EdgeType::JOIN),
      ElementsAreArray({"orders.Customer_ID -> customers.Customer_ID JOIN (USING (Customer_ID)) "
                        "kind=INNER",
                        "orders.region -> customers.region JOIN (USING (region)) kind=INNER",
                        "a.x -> b.x JOIN (USING (x)) kind=INNER",
                        "a.y -> c.y JOIN (USING (y)) kind=INNER"}));
}

// s exposes y as well, yet the second edge still starts at a. The derived table takes part under
// its alias, so the first edge ends at s.x and not at w.x.
TEST_P(JoinUsing, DerivedTablesArePairedByTheirNames) {
  StatementRun run(GetParam());
  run.run("SELECT * FROM a JOIN (SELECT x, y FROM w) s USING (x) JOIN c USING (y)");
  EXPECT_THAT(clause_edges(run, EdgeType::JOIN),
              ElementsAreArray({"a.x -> s.x JOIN (USING (x)) kind=INNER",
                                "a.y -> c.y JOIN (USING (y)) kind=INNER"}));
}

// Both dialects must meet the same expectations, whichever place their grammar gives the joins in
// the tree.
INSTANTIATE_TEST_SUITE_P(Dialects, JoinUsing, ::testing::Values("mysql", "postgres"));

// big is a source of the enclosing block. If the search for the first source went up to it, the
// edge would start at big.x instead of a.x.
TEST(JoinUsing, OnlyTheBlocksOwnSourcesArePaired) {
  StatementRun run;
  run.run("SELECT id FROM big WHERE id IN (SELECT a.id FROM a JOIN b USING (x))");
  EXPECT_THAT(clause_edges(run, EdgeType::JOIN),
              ElementsAreArray({"a.x -> b.x JOIN (USING (x)) kind=INNER"}));
}

// The merge entries live in the block's scope, so they are read off a scope the test keeps.
TEST(JoinUsing, MergedNamesAreStoredUnderTheNameAndFqnPairs) {
  // resolve_join_using is called directly, so no resolve_single_join runs first to set the key of
  // the joined source; the scope's own entries decide the pair. The edges still land in the run's
  // graph.
  StatementRun run;
  std::unique_ptr<SelectVisitor> visitor = run.visitor().make_select_visitor();
  Scope scope(&run.root());
  // The same table is entered twice, under its alias o and under its full name, the second time
  // not as a direct reference. customers has no fqn, so its name is its only key.
  scope.register_table(TableSource::create({.name = "o", .fqn = "sales.Orders"}));
  scope.register_table(TableSource::create(
      {.name = "sales.Orders", .fqn = "sales.Orders", .is_direct_reference = false}));
  scope.register_table(TableSource::create({.name = "customers"}));
  // Only the USING list is taken from this statement; its tables x and y never enter the scope.
  // parsed has to outlive join, which points into its tree.
  sqlkit::ParseResult parsed = sqlkit::parse("SELECT 1 FROM x JOIN y USING (Customer_ID, b)");
  const sqlkit::Expr* join = parsed.statements.front()->find(sqlkit::exp::Join);
  visitor->resolve_join_using(join->find_arg(sqlkit::key::using_).list(), scope);

  // Keys and column names are stored in lower case. The first source is entered under its name and
  // its fqn, so o and sales.orders each pair with customers and hold the same two columns.
  std::set<std::string> merged{"b", "customer_id"};
  std::map<Scope::MergeKey, std::set<std::string>> expected{{{"sales.orders", "customers"}, merged},
                                                            {{"o", "customers"}, merged}};
  EXPECT_EQ(scope.join_merge(), expected);
  // The lookup ignores both letter case and the order of the two names: the pair was stored as o,
  // customers.
  EXPECT_EQ(scope.get_merge_columns("Customers", "O"), merged);
  // Without a kind string the edges carry no join kind.
  EXPECT_THAT(clause_edges(run, EdgeType::JOIN),
              Contains("sales.Orders.Customer_ID -> customers.Customer_ID JOIN (USING "
                       "(Customer_ID))"));
}

TEST(NaturalJoin, SharedCatalogueColumnsJoinTheLastTwoTablesByTheirNames) {
  // Names are matched without regard to case: Total meets total and id meets ID, and the edges
  // carry them in lower case. note has no partner in customers, and regions shares nothing with
  // orders, so the third statement adds no edge.
  TableColumnsProvider provider(testing::Tables{
      {"orders", {"id", "Total", "note"}}, {"customers", {"ID", "total"}}, {"regions", {"code"}}});
  StatementRun run("mysql", &provider);
  run.run(
      "SELECT * FROM orders o NATURAL JOIN customers c;"
      "SELECT * FROM regions r JOIN orders o ON r.code = o.note NATURAL JOIN customers c;"
      "SELECT * FROM orders NATURAL JOIN regions");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  std::vector<std::string> natural = {
      "orders.id -> customers.id JOIN (NATURAL INNER JOIN (id)) kind=NATURAL INNER",
      "orders.total -> customers.total JOIN (NATURAL INNER JOIN (total)) kind=NATURAL INNER"};
  // The second statement's NATURAL edges equal the first's and are not added again.
  std::vector<std::string> expected = natural;
  // In the second statement the NATURAL join pairs orders with customers, the last two tables, and
  // leaves regions out. Its ON edge is the only new one, so it follows the first statement's two.
  expected.push_back("regions.code -> orders.note JOIN (r.code = o.note) kind=INNER");
  EXPECT_THAT(clause_edges(run, EdgeType::JOIN), ElementsAreArray(expected));
  // The columns belong to the tables: the aliases get no nodes of their own.
  EXPECT_EQ(run.graph.get_node_by_fqn("o.id"), nullptr);
  EXPECT_EQ(run.graph.get_node_by_fqn("c.id"), nullptr);
}

// The catalogue gives big an id too, so pairing it from the enclosing block would find a shared
// column and show up as another edge.
TEST(NaturalJoin, OnlyTheBlocksOwnSourcesArePaired) {
  TableColumnsProvider provider(
      testing::Tables{{"orders", {"id"}}, {"customers", {"id"}}, {"big", {"id"}}});
  StatementRun run("postgres", &provider);
  run.run("SELECT id FROM big WHERE id IN (SELECT orders.id FROM orders NATURAL JOIN customers)");
  EXPECT_THAT(
      clause_edges(run, EdgeType::JOIN),
      ElementsAreArray({"orders.id -> customers.id JOIN (NATURAL INNER JOIN (id)) kind=NATURAL "
                        "INNER"}));
}

// Shared columns can only be found when both column lists are known. The first run has a catalogue
// that lacks one table, the second has no catalogue.
TEST(NaturalJoin, NothingIsJoinedWhenTheCatalogueDoesNotKnowBothTables) {
  TableColumnsProvider provider(testing::Tables{{"orders", {"id"}}});
  StatementRun with_catalogue("mysql", &provider);
  with_catalogue.run("SELECT * FROM orders NATURAL JOIN unknown_table");
  EXPECT_THAT(clause_edges(with_catalogue, EdgeType::JOIN), IsEmpty());
  StatementRun without_catalogue;
  without_catalogue.run("SELECT * FROM orders NATURAL JOIN customers");
  EXPECT_THAT(clause_edges(without_catalogue, EdgeType::JOIN), IsEmpty());
}

TEST(JoinedPivots, AJoinedSourceIsPivotedUnderItsName) {
  // The dialect has to be registered before a run can ask for oracle by name.
  parser::dialects::register_oracle_dialect();
  TableColumnsProvider provider(
      testing::Tables{{"sales", {"region", "quarter", "amount"}}, {"o", {"r"}}});
  StatementRun run("oracle", &provider);
  // The two statements share a graph, so they pivot on different quarters, and the output columns
  // Q1 and Q2 cannot be confused.
  run.run(
      "SELECT * FROM o JOIN sales PIVOT (SUM(amount) FOR quarter IN ('Q1')) ON o.r = "
      "sales.region;"
      "SELECT * FROM o JOIN (SELECT region, quarter, amount FROM sales) s "
      "PIVOT (SUM(amount) FOR quarter IN ('Q2')) ON o.r = s.region");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  std::vector<std::string> edges = clause_edges(run);
  EXPECT_THAT(edges, Contains("sales.amount -> __pivot__sales.Q1 AGGREGATION [SUM(amount)]"));
  // The subquery's own columns feed the pivot that takes its name, never a guess at o's.
  EXPECT_THAT(edges, Contains("s.amount -> __pivot__s.Q2 AGGREGATION [SUM(amount)]"));
  // The ON condition is resolved after the pivot has taken over the name s, so s.region leads to
  // the pivot's output and not to the subquery's column.
  EXPECT_THAT(edges, Contains("o.r -> __pivot__s.region JOIN (o.r = s.region) kind=INNER"));
  EXPECT_EQ(run.graph.get_node_by_fqn("o.amount"), nullptr);
}

// The second statement has two ARRAY JOIN clauses that share the table __array_join__.
// register_array_join copies the columns already there before it registers the table again;
// without that z would replace y, and y in the select list would lose its source.
TEST(ArrayJoin, EachItemIsAVirtualColumnFedByItsArray) {
  StatementRun run("clickhouse");
  run.run(
      "SELECT x FROM t ARRAY JOIN arr AS x;"
      "SELECT y, z FROM u LEFT ARRAY JOIN ys AS y ARRAY JOIN zs AS z");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  std::vector<std::string> edges = clause_edges(run);
  for (const char* expected :
       {"t.arr -> __array_join__.x TRANSFORM", "__array_join__.x -> __result__.x DIRECT",
        "u.ys -> __array_join__.y TRANSFORM", "u.zs -> __array_join__.z TRANSFORM",
        "__array_join__.y -> __result__.y DIRECT", "__array_join__.z -> __result__.z DIRECT"}) {
    EXPECT_THAT(edges, Contains(expected));
  }
}

// An array written out of columns gives its element every column it holds.
TEST(ArrayJoin, AnArrayOfColumnsFeedsItsElement) {
  // The array holds columns, so it is resolved as a whole, and the node for the literal 3 is then
  // dropped from the sources.
  StatementRun run("clickhouse");
  run.run("SELECT q FROM t ARRAY JOIN [a, b, 3] AS q");
  std::vector<std::string> edges = clause_edges(run);
  EXPECT_THAT(edges, Contains("t.a -> __array_join__.q TRANSFORM"));
  EXPECT_THAT(edges, Contains("t.b -> __array_join__.q TRANSFORM"));
  EXPECT_THAT(edges, Not(Contains(::testing::HasSubstr("__constants__"))));
}

// Only aliased items are registered, so the bare arr gets no virtual column. [1, 2] AS v reads no
// column, so its array is not resolved: v exists without a source and can still feed the result.
TEST(ArrayJoin, ItemsWithoutAliasOrColumnAddNoEdge) {
  StatementRun run("clickhouse");
  run.run("SELECT 1 FROM t ARRAY JOIN arr; SELECT v FROM t ARRAY JOIN [1, 2] AS v");
  EXPECT_EQ(run.graph.get_node_by_fqn("__array_join__.arr"), nullptr);
  ASSERT_NE(run.graph.get_node_by_fqn("__array_join__.v"), nullptr);
  EXPECT_THAT(clause_edges(run), Not(Contains(::testing::HasSubstr("-> __array_join__.v"))));
  EXPECT_THAT(clause_edges(run), Contains("__array_join__.v -> __result__.v DIRECT"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
