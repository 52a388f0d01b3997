/*
 * Runs whole SELECT statements with PIVOT and UNPIVOT clauses under "oracle" and checks the
 * lineage graph they leave. A provider, where a test passes one, supplies the column lists of the
 * source tables; without it the names have to come from the statement itself. Some tests compare
 * the full edge list as text, others look up single edges or nodes, and removed nodes are told
 * from live ones through the graph. Two tests run a second statement on the same StatementRun, so
 * the order of their statements and checks matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;
using testing::TableColumnsProvider;

// The first live edge between two ids, or null. Removed edges stay in the lineage list, so each
// match is also checked against the graph. Callers that read the edge's metadata assert that it is
// not null first.
const LineageEdge* edge_between(const StatementRun& run, std::string_view source,
                                std::string_view target) {
  for (const LineageEdge& edge : run.lineage.edges) {
    if (edge.source_id == source && edge.target_id == target && !run.graph.is_removed(edge)) {
      return &edge;
    }
  }
  return nullptr;
}

struct Case {
  const char* sql;
  // Each entry reads "source -> target TYPE", followed by the aggregate's text in brackets where
  // the edge has one. The order counts, because the list is compared element by element.
  std::vector<std::string> edges;
};

TEST(Pivots, ClausesBecomeIntermediateTablesThatTheQueryReads) {
  TableColumnsProvider provider(
      testing::Tables{{"sales", {"region", "quarter", "amount"}}, {"s", {"region", "q1", "q2"}}});
  // Intermediate tables are named by prefix: sales gives __pivot__sales. In a chain the next step
  // puts its prefix before the previous step's table, so an UNPIVOT after that PIVOT gives
  // __unpivot____pivot__sales, with the four underscores in the middle.
  const std::vector<Case> cases = {
      {"SELECT * FROM sales PIVOT (SUM(amount) FOR quarter IN ('Q1', 'Q2'))",
       {"sales.region -> __pivot__sales.region DIRECT",
        "sales.amount -> __pivot__sales.Q1 AGGREGATION [SUM(amount)]",
        "sales.amount -> __pivot__sales.Q2 AGGREGATION [SUM(amount)]",
        "__pivot__sales.region -> __result__.region DIRECT",
        "__pivot__sales.Q1 -> __result__.Q1 DIRECT", "__pivot__sales.Q2 -> __result__.Q2 DIRECT"}},
      // The name column holds a literal per IN column; the value column reads every IN column.
      {"SELECT * FROM s UNPIVOT (sales FOR quarter IN (q1, q2))",
       {"s.region -> __unpivot__s.region DIRECT", "__constants__.Q1 -> __unpivot__s.quarter DIRECT",
        "__constants__.Q2 -> __unpivot__s.quarter DIRECT", "s.q1 -> __unpivot__s.sales UNION",
        "s.q2 -> __unpivot__s.sales UNION", "__unpivot__s.region -> __result__.region DIRECT",
        "__unpivot__s.quarter -> __result__.quarter DIRECT",
        "__unpivot__s.sales -> __result__.sales DIRECT"}},
      {"SELECT * FROM s UNPIVOT (sales FOR quarter IN (q1 AS 'first', q2 AS 'second'))",
       {"s.region -> __unpivot__s.region DIRECT",
        "__constants__.FIRST -> __unpivot__s.quarter DIRECT",
        "__constants__.SECOND -> __unpivot__s.quarter DIRECT", "s.q1 -> __unpivot__s.sales UNION",
        "s.q2 -> __unpivot__s.sales UNION", "__unpivot__s.region -> __result__.region DIRECT",
        "__unpivot__s.quarter -> __result__.quarter DIRECT",
        "__unpivot__s.sales -> __result__.sales DIRECT"}},
      // The second clause reads the first one's table, its IN columns too.
      {"SELECT * FROM sales PIVOT (SUM(amount) FOR quarter IN ('Q1', 'Q2')) "
       "UNPIVOT (total FOR q IN (Q1, Q2))",
       {"sales.region -> __pivot__sales.region DIRECT",
        "sales.amount -> __pivot__sales.Q1 AGGREGATION [SUM(amount)]",
        "sales.amount -> __pivot__sales.Q2 AGGREGATION [SUM(amount)]",
        "__pivot__sales.region -> __unpivot____pivot__sales.region DIRECT",
        "__constants__.Q1 -> __unpivot____pivot__sales.q DIRECT",
        "__constants__.Q2 -> __unpivot____pivot__sales.q DIRECT",
        "__pivot__sales.Q1 -> __unpivot____pivot__sales.total UNION",
        "__pivot__sales.Q2 -> __unpivot____pivot__sales.total UNION",
        "__unpivot____pivot__sales.region -> __result__.region DIRECT",
        "__unpivot____pivot__sales.q -> __result__.q DIRECT",
        "__unpivot____pivot__sales.total -> __result__.total DIRECT"}},
  };
  for (const Case& c : cases) {
    // A new run for each case keeps one case's edges out of the next case's exact comparison.
    StatementRun run("oracle", &provider);
    run.run(c.sql);
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.sql;
    EXPECT_THAT(run.edges(), ElementsAreArray(c.edges)) << c.sql;
  }
}

TEST(Pivots, AggregatedEdgesNameTheirClause) {
  TableColumnsProvider provider(testing::Tables{{"sales", {"region", "quarter", "amount"}}});
  StatementRun run("oracle", &provider);
  run.run("SELECT * FROM sales PIVOT (SUM(amount) FOR quarter IN ('Q1', 'Q2'))");
  const LineageEdge* q1 = edge_between(run, "sales.amount", "__pivot__sales.Q1");
  ASSERT_NE(q1, nullptr);
  EXPECT_EQ(q1->metadata.value("transform_expr", ""), "SUM(amount)");
  EXPECT_EQ(q1->metadata.value("pivot_for", ""), "quarter");
  EXPECT_EQ(q1->metadata.value("pivot_in_value", ""), "Q1");
  // The FOR column is read, though no edge shows it.
  EXPECT_NE(run.graph.get_node_by_fqn("sales.quarter"), nullptr);
  const LineageEdge* unpivot_source = nullptr;
  // The provider knows only sales, so the columns a and b of s are known from the IN list alone.
  // The edge from s.b must carry its own IN column, b, in its metadata.
  run.run("SELECT * FROM s UNPIVOT (v FOR n IN (a, b))");
  for (const LineageEdge& edge : run.lineage.edges) {
    if (edge.target_id == "__unpivot__s.v" && edge.source_id == "s.b") unpivot_source = &edge;
  }
  ASSERT_NE(unpivot_source, nullptr);
  EXPECT_EQ(unpivot_source->metadata.value("unpivot_source", ""), "b");
}

// Without a star the select list is not rewritten: Q1 resolves through the pivot output registered
// under the name sales, and Q2 stays a column of the intermediate table only.
TEST(Pivots, TheSelectListReadsTheOutputsItNames) {
  TableColumnsProvider provider(testing::Tables{{"sales", {"region", "quarter", "amount", "x"}}});
  StatementRun run("oracle", &provider);
  run.run("SELECT region, Q1 FROM sales PIVOT (SUM(amount) FOR quarter IN ('Q1', 'Q2'))");
  EXPECT_NE(edge_between(run, "sales.region", "__pivot__sales.region"), nullptr);
  EXPECT_NE(edge_between(run, "__pivot__sales.Q1", "__result__.Q1"), nullptr);
  // An output the list does not name is no column of the result.
  EXPECT_EQ(run.graph.get_node_by_fqn("__result__.Q2"), nullptr);
}

// With no provider the columns before the pivot are taken from the select list, where an aliased
// column gives its own name: here region and Q1, not first. That is how region can pass through
// the clause.
TEST(Pivots, WithoutKnownColumnsTheSelectListNamesThePrePivotColumns) {
  StatementRun run("oracle");
  run.run("SELECT region, Q1 AS first FROM sales PIVOT (SUM(amount) FOR quarter IN ('Q1', 'Q2'))");
  EXPECT_NE(edge_between(run, "sales.region", "__pivot__sales.region"), nullptr);
  EXPECT_NE(edge_between(run, "__pivot__sales.Q1", "__result__.first"), nullptr);
  // An alias names an output, not a column of the source.
  EXPECT_EQ(run.graph.get_node_by_fqn("sales.first"), nullptr);
}

// One IN value and three named aggregates give one_s, one_m and one_v, and position modulo three
// pairs them with SUM, MAX and AVG. Without that pairing each column would be fed by both a and b.
TEST(Pivots, EachPivotedColumnTakesItsOwnAggregate) {
  TableColumnsProvider provider(testing::Tables{{"t", {"k", "a", "b"}}});
  StatementRun run("oracle", &provider);
  run.run("SELECT * FROM t PIVOT (SUM(a) AS s, MAX(a) AS m, AVG(b) AS v FOR k IN (1 AS one))");
  // Lists the source and aggregate text of each edge into the target. The text is needed because
  // SUM and MAX both read t.a, so the source id alone would not show which aggregate was taken.
  auto sources_of = [&run](std::string_view target) {
    std::vector<std::string> sources;
    for (const LineageEdge& edge : run.lineage.edges) {
      if (edge.target_id == target)
        sources.push_back(edge.source_id + " [" + edge.transform_expr + "]");
    }
    return sources;
  };
  EXPECT_THAT(sources_of("__pivot__t.one_s"), ElementsAreArray({"t.a [SUM(a) AS s]"}));
  EXPECT_THAT(sources_of("__pivot__t.one_m"), ElementsAreArray({"t.a [MAX(a) AS m]"}));
  EXPECT_THAT(sources_of("__pivot__t.one_v"), ElementsAreArray({"t.b [AVG(b) AS v]"}));
}

// The cleanup after a chain removes source columns that are not among its outputs, have no edges
// and are not a FOR column. Here amount meets all of these, while quarter is spared as the FOR
// column.
TEST(Pivots, ACleanedUpColumnComesBackAsANewNode) {
  TableColumnsProvider provider(testing::Tables{{"sales", {"region", "quarter", "amount"}}});
  StatementRun run("oracle", &provider);
  // amount is read through another name, so the source's own amount column is left unused.
  run.run("SELECT * FROM sales PIVOT (SUM(x.amount) FOR quarter IN ('Q1'))");
  const LineageNode* dropped = nullptr;
  // A removed node stays in the node list but leaves the fqn index, so it has to be found by
  // walking the list.
  for (const LineageNode& node : run.lineage.nodes) {
    if (node.fqn == "sales.amount") dropped = &node;
  }
  ASSERT_NE(dropped, nullptr);
  EXPECT_TRUE(run.graph.is_removed(*dropped));
  EXPECT_EQ(run.graph.get_node_by_fqn("sales.amount"), nullptr);
  // The FOR column stays although no edge touches it.
  EXPECT_NE(run.graph.get_node_by_fqn("sales.quarter"), nullptr);

  // Must run on the same graph: the reference to amount finds nothing under its fqn and so makes a
  // second node.
  run.run("SELECT amount FROM sales");
  const LineageNode* fresh = run.graph.get_node_by_fqn("sales.amount");
  ASSERT_NE(fresh, nullptr);
  // Both nodes have the fqn sales.amount, so the addresses are compared to show that the old one
  // was not revived.
  EXPECT_NE(fresh, dropped);
  EXPECT_FALSE(run.graph.is_removed(*fresh));
  EXPECT_NE(edge_between(run, "sales.amount", "__result__.amount"), nullptr);
  // No live edge ends at the removed node: every edge into sales.amount's id reaches the new one.
  for (const LineageEdge* edge : run.graph.edges_into("sales.amount")) {
    EXPECT_FALSE(run.graph.is_removed(*edge));
  }
}

// A step without outputs ends the whole chain before anything is registered, removed or rewritten,
// so the select list still reads t directly.
TEST(Pivots, AFailingStepLeavesTheSourceAlone) {
  TableColumnsProvider provider(testing::Tables{{"t", {"a", "b"}}});
  StatementRun run("oracle", &provider);
  // An UNPIVOT whose IN list reads no column gives no output columns.
  run.run("SELECT a FROM t UNPIVOT (v FOR n IN (1, 2))");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  // The chain claims the name __unpivot__t before it runs the step, yet a failed step must leave
  // no node under it.
  EXPECT_EQ(run.graph.get_node_by_fqn("__unpivot__t"), nullptr);
  EXPECT_THAT(run.edges(), Contains("t.a -> __result__.a DIRECT"));
  EXPECT_THAT(run.edges(), Not(Contains("__unpivot__t.a -> __result__.a DIRECT")));
}

// A derived table takes its own path: its columns come from the inner select, and the star is
// rewritten to columns qualified by the last step's table, __pivot__s, instead of the alias s.
TEST(Pivots, APivotedSubqueryReadsItsOutputs) {
  StatementRun run("oracle");
  run.run(
      "SELECT * FROM (SELECT region, quarter, amount FROM sales) s "
      "PIVOT (SUM(amount) FOR quarter IN ('Q1'))");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(run.edges(), Contains("s.region -> __pivot__s.region DIRECT"));
  EXPECT_THAT(run.edges(), Contains("s.amount -> __pivot__s.Q1 AGGREGATION [SUM(amount)]"));
  EXPECT_THAT(run.edges(), Contains("__pivot__s.Q1 -> __result__.Q1 DIRECT"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
