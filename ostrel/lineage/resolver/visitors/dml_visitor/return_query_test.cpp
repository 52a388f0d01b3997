/*
 * Pins how an INSERT into a set-returning routine, the form RETURN QUERY is given, links the
 * query's outputs to the routine's declared columns. A test first declares the routine's nodes,
 * since the visitor looks them up in the graph, then runs the INSERT and reads the edges as text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::StatementRun;

// What the routine's CREATE writes: its node and its RETURNS TABLE columns.
void declare_routine(StatementRun& run, const std::string& fqn,
                     const std::vector<std::string>& outputs) {
  run.graph.add_node({.type = NodeType::FUNCTION, .name = fqn, .fqn = fqn, .table = fqn});
  int ordinal = 0;
  for (const std::string& name : outputs) {
    // The visitor collects a routine's outputs by parent_id and by a direction of OUT or INOUT;
    // without these fields the columns would not be found.
    run.graph.add_node({.type = NodeType::COLUMN,
                        .name = name,
                        .fqn = fqn + "." + name,
                        .table = fqn,
                        .parent_id = fqn,
                        .direction = "OUT",
                        .ordinal = ++ordinal});
  }
}

TEST(ReturnQuery, OutputsFeedTheRoutineColumnsByPosition) {
  StatementRun run("postgres");
  // Declared in upper case and inserted in lower case: names are matched by their lower-case form,
  // and the edges keep the declared spelling.
  declare_routine(run, "sales.top_orders", {"ORDER_ID", "TOTAL"});
  run.run("INSERT INTO sales.top_orders(order_id, total) SELECT o.id, o.amount FROM orders o");
  EXPECT_THAT(run.edges(),
              Contains("__return_query__sales.top_orders.id -> sales.top_orders.ORDER_ID DIRECT"));
  EXPECT_THAT(run.edges(),
              Contains("__return_query__sales.top_orders.amount -> sales.top_orders.TOTAL DIRECT"));
  EXPECT_EQ(run.graph.get_node_by_fqn("__insert_src__"), nullptr);
}

TEST(ReturnQuery, SecondQueryPairsItsOwnOutputsByItsOwnPositions) {
  StatementRun run("postgres");
  declare_routine(run, "f", {"a", "b"});
  // Both queries write the table __return_query__f, and the second finds y there again. Its
  // outputs must still count as y, z, not as the accumulated x, y, z.
  run.run(
      "INSERT INTO f(a, b) SELECT x, y FROM s;"
      "INSERT INTO f(a, b) SELECT y, z FROM r");
  EXPECT_THAT(run.edges(), Contains("__return_query__f.x -> f.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__return_query__f.y -> f.b DIRECT"));
  // The second query's y stands first: it feeds a as well, and z feeds b.
  EXPECT_THAT(run.edges(), Contains("__return_query__f.y -> f.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__return_query__f.z -> f.b DIRECT"));
}

TEST(ReturnQuery, UnmatchedPositionsAreSkipped) {
  StatementRun run("postgres");
  declare_routine(run, "f", {"a", "b", "c"});
  // Surplus on either side is dropped: the first query has two outputs for three names, so c gets
  // nothing, and the second has two outputs for one name, so q feeds nothing.
  run.run("INSERT INTO f(a, b, c) SELECT x, y FROM s; INSERT INTO f(a) SELECT p, q FROM r");
  EXPECT_THAT(run.edges(), Not(Contains(HasSubstr("-> f.c"))));
  EXPECT_THAT(run.edges(), Not(Contains(HasSubstr("__return_query__f.q -> f."))));
}

TEST(ReturnQuery, SetOperationTakesTheOrdinaryPath) {
  StatementRun run("postgres");
  declare_routine(run, "f", {"a"});
  // A UNION is not taken as a routine's return query; the ordinary INSERT source table shows which
  // path ran.
  run.run("INSERT INTO f(a) SELECT x FROM s UNION SELECT y FROM r");
  EXPECT_NE(run.graph.get_node_by_fqn("__insert_src__"), nullptr);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
