// CTEs and derived tables named like a table, alias or derived table they read: each is a table of
// its own, fed by what it reads, and a star over it ends. Lineage is checked end to end, through
// whatever tables stand between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/graph_paths_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::has_path;

// The two ends of a path through the graph, given as fully qualified names; `from` is where the
// data starts.
struct Pair {
  std::string from;
  std::string to;
};

// One statement under one dialect. All `present` paths must be found and the `absent` one must
// not. In many rows `absent` is a `present` path turned round, which shows up a loop between a
// source and its namesake.
struct Case {
  const char* dialect;
  const char* sql;
  std::vector<Pair> present;
  Pair absent;
};

// A new resolver for each statement, so no scope, counter or graph carries over from one row to
// the next.
LineageGraph analyse(const std::string& sql, const std::string& dialect) {
  return LineageResolver().resolve(parser::get_default_registry()->parse(sql, dialect));
}

// Gives the ids of nodes with an edge into themselves, the mark of a source taken for its
// namesake. Returning ids instead of a flag lets a failed comparison print the nodes concerned.
std::vector<std::string> self_loops(const LineageGraph& graph) {
  std::vector<std::string> loops;
  for (const LineageEdge& edge : graph.edges) {
    if (edge.source_id == edge.target_id) loops.push_back(edge.source_id);
  }
  return loops;
}

void expect_lineage(const std::vector<Case>& cases) {
  for (const Case& row : cases) {
    // All rows share the assertions below, so the trace is what tells which statement failed.
    SCOPED_TRACE(std::string(row.dialect) + ": " + row.sql);
    LineageGraph graph = analyse(row.sql, row.dialect);
    for (const Pair& pair : row.present) {
      // Paths may run through tables between the two ends, so rows need not spell out each step.
      EXPECT_TRUE(has_path(graph, pair.from, pair.to)) << pair.from << " -> " << pair.to;
    }
    EXPECT_FALSE(has_path(graph, row.absent.from, row.absent.to))
        << row.absent.from << " -> " << row.absent.to;
    EXPECT_EQ(self_loops(graph), std::vector<std::string>{});
  }
}

// Inside its own body the CTE's name means the table, and after it the CTE. The second row also
// checks that columns stay apart: orders.amount reaches big.amount but not big.id. The third
// checks both halves of the way, orders.id to __cte_orders__.id and from there to the result.
TEST(SameNamedSources, ACteNamedLikeTheTableItReadsIsItsOwnTable) {
  expect_lineage({
      {"postgres",
       "WITH orders AS (SELECT * FROM raw.orders) SELECT o.id FROM orders o",
       {{"raw.orders.id", "__result__.id"}},
       {"orders.id", "__result__.id"}},
      {"postgres",
       "WITH orders AS (SELECT id, amount FROM orders WHERE amount > 0) "
       "INSERT INTO big SELECT id, amount FROM orders",
       {{"orders.id", "big.id"}, {"orders.amount", "big.amount"}},
       {"orders.amount", "big.id"}},
      {"postgres",
       "WITH orders AS (SELECT * FROM orders) SELECT id FROM orders",
       {{"orders.id", "__cte_orders__.id"}, {"__cte_orders__.id", "__result__.id"}},
       {"__result__.id", "orders.id"}},
      {"mysql",
       "WITH orders AS (SELECT id FROM orders) UPDATE big, orders SET big.id = orders.id",
       {{"orders.id", "big.id"}},
       {"big.id", "orders.id"}},
      {"postgres",
       "WITH e AS (SELECT * FROM e) UPDATE d SET a = e.a FROM e",
       {{"__cte_e__.a", "d.a"}},
       {"d.a", "e.a"}},
      {"postgres",
       "WITH t AS (SELECT * FROM (SELECT * FROM d) t) SELECT a FROM t",
       {{"d.a", "__result__.a"}},
       {"__result__.a", "d.a"}},
  });
}

// In the first row x is an alias of t2, so x.a comes from t2 although a CTE x exists. In the
// second x has no alias and is the CTE, and the joined t2 must not feed the selected column merely
// because it has an `a` as well.
TEST(SameNamedSources, AnAliasWinsOverACteOfItsName) {
  expect_lineage({
      {"postgres",
       "WITH x AS (SELECT a FROM t1) SELECT x.a FROM t2 x",
       {{"t2.a", "__result__.a"}},
       {"t1.a", "__result__.a"}},
      {"postgres",
       "WITH x AS (SELECT a FROM t1) SELECT x.a FROM x JOIN t2 y ON x.a = y.a",
       {{"t1.a", "__result__.a"}},
       {"t2.a", "__result__.a"}},
      // A schema-qualified name is the table, never the CTE.
      {"postgres",
       "WITH orders AS (SELECT id FROM staging) SELECT id FROM raw.orders",
       {{"raw.orders.id", "__result__.id"}},
       {"staging.id", "__result__.id"}},
  });
}

// The same clash without a CTE: the outer derived table shares its name with a table, or with a
// derived table one or two levels down. In the first row x must come from the table orders through
// the derived table orders, and the result must not lead back to it.
TEST(SameNamedSources, DerivedTablesNamedLikeWhatTheyReadKeepTheirLineage) {
  expect_lineage({
      {"postgres",
       "SELECT x FROM (SELECT * FROM orders o) orders",
       {{"orders.x", "__result__.x"}},
       {"__result__.x", "orders.x"}},
      {"postgres",
       "SELECT a FROM (SELECT * FROM (SELECT * FROM d) t) t",
       {{"d.a", "__result__.a"}},
       {"__result__.a", "d.a"}},
      {"postgres",
       "SELECT t.a FROM (SELECT t.* FROM (SELECT * FROM (SELECT * FROM d) t) t) t",
       {{"d.a", "__result__.a"}},
       {"__result__.a", "d.a"}},
      {"postgres",
       "CREATE TABLE c AS SELECT a FROM (SELECT * FROM t d) t",
       {{"t.a", "c.a"}},
       {"c.a", "t.a"}},
      {"postgres",
       "CREATE VIEW v AS SELECT a FROM (SELECT * FROM (SELECT * FROM d) t) t",
       {{"d.a", "v.a"}},
       {"v.a", "d.a"}},
      // Derived tables of data-changing statements: the star over the table beneath stays one
      // edge, never one from a table into itself.
      {"postgres",
       "UPDATE d SET a = t.a FROM (SELECT * FROM t) t WHERE d.id = t.id",
       {{"t.*", "__subq_t__.*"}, {"__subq_t__.a", "d.a"}},
       {"d.a", "t.a"}},
      {"postgres",
       "DELETE FROM d USING (SELECT * FROM t) t WHERE d.id = t.id",
       {{"t.*", "__subq_t__.*"}},
       {"d.id", "t.id"}},
      {"postgres",
       "MERGE INTO d USING (SELECT * FROM t) t ON d.id = t.id WHEN MATCHED THEN UPDATE SET a = t.a",
       {{"__subq_t__.a", "d.a"}},
       {"d.a", "t.a"}},
      {"postgres",
       "WITH e AS (SELECT e.* FROM e) INSERT INTO d SELECT a FROM e",
       {{"e.a", "d.a"}},
       {"d.a", "e.a"}},
  });
}

// The shapes that once walked their stars for ever, under every dialect and detection.
TEST(SameNamedSources, StarShapesEndUnderEveryDialect) {
  // No particular path is checked for these, since dialects may read them differently. What must
  // hold everywhere is that the analysis returns, makes no self-loop and keeps the graph small.
  const std::vector<std::string> shapes = {
      "SELECT a FROM (SELECT * FROM t d) t",
      "SELECT x FROM (SELECT * FROM orders o) orders",
      "SELECT a FROM (SELECT * FROM (SELECT * FROM d) t) t",
      "SELECT t.a FROM (SELECT t.* FROM (SELECT * FROM d) t) t",
      "SELECT t.a FROM (SELECT * FROM (SELECT * FROM d) t JOIN u ON t.k = u.k) t",
      "WITH t AS (SELECT * FROM (SELECT * FROM d) t) SELECT a FROM t",
      "WITH e AS (SELECT * FROM e) INSERT INTO d SELECT a FROM e",
      "WITH e AS (SELECT e.* FROM e) INSERT INTO d SELECT a FROM e",
      "WITH e AS (SELECT * FROM e) UPDATE d SET a = e.a FROM e",
      "UPDATE d SET a = t.a FROM (SELECT * FROM (SELECT * FROM s) t) t WHERE d.id = t.id",
      "INSERT INTO c SELECT a FROM (SELECT * FROM (SELECT * FROM d) t) t",
      "CREATE TABLE c AS SELECT a FROM (SELECT * FROM t d) t",
      "CREATE VIEW v AS SELECT a FROM (SELECT * FROM (SELECT * FROM d) t) t",
  };
  // Taken from the registry, so a newly registered dialect is covered without a change here.
  std::vector<std::string> dialects = parser::get_default_registry()->available();
  dialects.push_back("auto");
  for (const std::string& dialect : dialects) {
    for (const std::string& sql : shapes) {
      SCOPED_TRACE(dialect + ": " + sql);
      LineageGraph graph = analyse(sql, dialect);
      EXPECT_EQ(self_loops(graph), std::vector<std::string>{});
      // Each shape names only a few tables and columns. The limit is a loose ceiling that catches
      // a star expansion which does end but adds nodes over and over on its way.
      EXPECT_LT(graph.nodes.size(), 40u);
    }
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
