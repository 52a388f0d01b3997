/*
 * Runs CREATE VIEW scripts and checks the lineage graph they leave. Each script gets a fresh
 * StatementRun, and the results are read back as edge texts of the form "source -> target TYPE"
 * and as nodes looked up by fqn. The query's outputs land in an intermediate table first, so the
 * edges into a view start there. Where a view has a column list, the tests also check that a
 * rename takes the column's edges along.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::column_names;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::node_of;
using testing::StatementRun;
using ::testing::UnorderedElementsAre;

// Every edge end is a live node: nothing points at a column that was renamed or merged away.
void expect_edges_name_live_nodes(const StatementRun& run) {
  for (const LineageEdge& edge : run.lineage.edges) {
    // Removed edges can still be in the list, and their ends need not exist any more.
    if (run.graph.is_removed(edge)) continue;
    for (const std::string& end : {edge.source_id, edge.target_id}) {
      const LineageNode* node = run.graph.get_node_by_fqn(end);
      // Comparing the id as well catches a lookup that answers with a node whose id is a different
      // name.
      EXPECT_TRUE(node != nullptr && !run.graph.is_removed(*node) && node->id == end) << end;
    }
  }
}

TEST(CreateView, QueryFeedsTheViewThroughItsIntermediate) {
  StatementRun run;
  run.run(
      "CREATE VIEW big_orders AS SELECT o.id, o.amount - o.discount AS net FROM orders o "
      "WHERE o.amount > 100");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(run.edges(), Contains("orders.id -> __big_orders_src__.id DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__big_orders_src__.id -> big_orders.id DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__big_orders_src__.net -> big_orders.net DIRECT"));
  const LineageNode& view = node_of(run, "big_orders");
  EXPECT_EQ(view.type, NodeType::VIEW);
  EXPECT_EQ(node_of(run, "__big_orders_src__").type, NodeType::SUBQUERY);
}

// A one-part qualifier is the schema, so s.v gets schema "s" and no database, while a default
// database fills only the database. The table field holds the whole fqn, not its last part.
TEST(CreateView, NodeTypeAndNaming) {
  struct Case {
    const char* dialect;
    const char* default_db;
    const char* sql;
    const char* fqn;
    NodeType type;
    const char* database;
    const char* schema;
  };
  for (const Case& c : {
           Case{"postgres", "", "CREATE MATERIALIZED VIEW mv AS SELECT a FROM t", "mv",
                NodeType::MATERIALIZED_VIEW, "", ""},
           Case{"mysql", "", "CREATE VIEW s.v AS SELECT a FROM t", "s.v", NodeType::VIEW, "", "s"},
           Case{"mysql", "d", "CREATE VIEW v AS SELECT a FROM t", "d.v", NodeType::VIEW, "d", ""},
       }) {
    StatementRun run(c.dialect);
    // Must be set before the script runs, because fqns are built from it: "d" and the bare name v
    // give "d.v".
    run.context.default_db = c.default_db;
    run.run(c.sql);
    const LineageNode& view = node_of(run, c.fqn);
    EXPECT_EQ(view.type, c.type) << c.sql;
    EXPECT_EQ(view.table, c.fqn) << c.sql;
    EXPECT_EQ(view.database, c.database) << c.sql;
    EXPECT_EQ(view.schema_name, c.schema) << c.sql;
  }
}

// Output 0, s, becomes total and output 1, c, becomes cnt. The old name v.s must then find
// nothing.
TEST(CreateView, ColumnListRenamesByOutputPosition) {
  StatementRun run;
  run.run("CREATE VIEW v (total, cnt) AS SELECT SUM(x) AS s, COUNT(*) AS c FROM t");
  EXPECT_THAT(run.edges(), Contains("__v_src__.s -> v.total DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__v_src__.c -> v.cnt DIRECT"));
  EXPECT_THAT(column_names(run, "v"), UnorderedElementsAre("total", "cnt"));
  EXPECT_EQ(run.graph.get_node_by_fqn("v.s"), nullptr);
  const LineageNode& total = node_of(run, "v.total");
  EXPECT_EQ(total.id, "v.total");
  EXPECT_EQ(total.confidence, 1.0);
  expect_edges_name_live_nodes(run);
}

// Output a takes the name b while v already has its own b, so renaming one column at a time must
// not mix the two up. Extra has no third output to name and adds no column.
TEST(CreateView, ColumnListMayNameTheOutputsSwapped) {
  StatementRun run;
  run.run("CREATE VIEW v (b, a, Extra) AS SELECT a, b FROM t");
  EXPECT_THAT(run.edges(), Contains("__v_src__.a -> v.b DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__v_src__.b -> v.a DIRECT"));
  EXPECT_THAT(column_names(run, "v"), UnorderedElementsAre("a", "b"));
  expect_edges_name_live_nodes(run);
}

// The view ends with one column, spelled as in the list, and the edge into w made between the two
// definitions must survive the merge.
TEST(CreateView, RedefinitionMergesIntoTheNamedColumnWithAllItsEdges) {
  StatementRun run;
  // The first definition's column takes the list name; the second definition's output lands
  // on its own name first and is merged into it, with the edges that leave it.
  run.run(
      "CREATE VIEW v (Amount) AS SELECT amount FROM t; "
      "CREATE TABLE w AS SELECT amount FROM v; "
      "CREATE VIEW v (Amount) AS SELECT amount FROM u");
  EXPECT_THAT(column_names(run, "v"), ElementsAre("Amount"));
  EXPECT_THAT(run.edges(), Contains("__v_src__.amount -> v.Amount DIRECT"));
  EXPECT_THAT(run.edges(), Contains("v.Amount -> __w_src__.amount DIRECT"));
  expect_edges_name_live_nodes(run);
}

TEST(CreateView, EdgesLeavingARenamedColumnMoveWithIt) {
  StatementRun run;
  run.run("SELECT x FROM v; CREATE VIEW v (y) AS SELECT x FROM t");
  EXPECT_THAT(run.edges(), Contains("v.y -> __result__.x DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__v_src__.x -> v.y DIRECT"));
  expect_edges_name_live_nodes(run);
}

// After the second statement the shared intermediate holds both x and y, but only y is an output
// of the second query. Position 0 must therefore mean y there, and x keeps the edge it got from
// the first definition.
TEST(CreateView, RedefinitionRenamesItsOwnOutputs) {
  StatementRun run;
  run.run(
      "CREATE VIEW v (a) AS SELECT x FROM t; "
      "CREATE VIEW v (a) AS SELECT y FROM u");
  EXPECT_THAT(run.edges(), Contains("__v_src__.y -> v.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__v_src__.x -> v.a DIRECT"));
  expect_edges_name_live_nodes(run);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
