/*
 * Feeds single statements to a StatementRun and checks what cursors, fetches, routine signatures
 * and calls leave in its graph. State builds up inside one run, so a cursor must be declared
 * before the FETCH that reads it, and a routine created before its bridge is registered or it is
 * called. Most checks compare whole edge lines; others look up a node by fqn or read the visitor's
 * cursor table and the root scope's bridges.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/resolver/visitors/procedure_visitor/procedure_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::Not;
using testing::StatementRun;

TEST(ProcedureVisitorCursors, FetchModes) {
  struct Case {
    const char* fetch;
    std::vector<const char*> edges;
  };
  // Two variables take the cursor's columns by position, while a record gets a field named after
  // each column. The second fetch writes C for a cursor declared as c and must still find it.
  const std::vector<Case> cases = {
      {"FETCH c INTO v_a, v_b",
       {"__cursor__c.id -> __variables__.v_a DIRECT",
        "__cursor__c.amount -> __variables__.v_b DIRECT"}},
      {"FETCH C INTO rec",
       {"__cursor__c.id -> rec.id DIRECT", "__cursor__c.amount -> rec.amount DIRECT"}},
  };
  // A new run per case keeps the edges of one fetch from satisfying the expectations of the other.
  for (const Case& each : cases) {
    StatementRun run("oracle");
    run.run("CURSOR c IS SELECT t.id, t.amount FROM t ORDER BY t.id");
    run.run(each.fetch);
    for (const char* edge : each.edges) EXPECT_THAT(run.edges(), Contains(edge)) << each.fetch;
    const LineageNode* cursor = run.graph.get_node_by_fqn("__cursor__c");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->type, NodeType::CURSOR);
    EXPECT_FALSE(cursor->metadata.value("order_by", "").empty());
  }
}

TEST(ProcedureVisitorCursors, BulkFetchFillsOneCollection) {
  StatementRun run("gaussdb");
  run.run("CURSOR c IS SELECT t.id, t.amount FROM t");
  run.run("FETCH c BULK COLLECT INTO rows_, other LIMIT 100");
  const LineageNode* collection = run.graph.get_node_by_fqn("__bulk__rows_");
  ASSERT_NE(collection, nullptr) << ::testing::PrintToString(run.edges());
  EXPECT_EQ(collection->metadata.value("bulk_limit", ""), "100");
  EXPECT_THAT(run.edges(), Contains("__cursor__c.id -> __bulk__rows_.id DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__cursor__c.amount -> __bulk__rows_.amount DIRECT"));
  // The second name of the INTO list gets no collection node; both cursor columns go to rows_.
  EXPECT_EQ(run.graph.get_node_by_fqn("__bulk__other"), nullptr);
}

TEST(ProcedureVisitorCursors, ARedeclaredCursorListsItsLatestColumns) {
  StatementRun run("oracle");
  run.run("CURSOR c IS SELECT t.a FROM t");
  run.run("CURSOR c IS SELECT u.b FROM u");
  const auto& entries = run.visitor().procedure_visitor().cursors().at("c");
  // Declaring c twice in the same place keeps one entry, and latest must show u.b, not t.a.
  ASSERT_EQ(entries.by_routine.size(), 1u);
  ASSERT_EQ(entries.latest->columns.size(), 1u);
  EXPECT_EQ(entries.latest->columns[0]->fqn, "__cursor__c.b");
}

TEST(ProcedureVisitorBridges, InputsOutputsAndReturnOnTheRootScope) {
  StatementRun run("postgres");
  run.run(
      "CREATE FUNCTION p(IN a INT, OUT b INT, INOUT c INT) RETURNS INT AS 'SELECT 1' "
      "LANGUAGE plpgsql");
  // The name is passed in upper case on purpose: the bridge is filed under the lower-cased key p.
  run.visitor().procedure_visitor().register_function_bridge("P", run.root());
  const RoutineBridge& bridge = run.root().routine_bridges().at("p");
  // The INOUT parameter c counts on both sides, which gives inputs a and c and outputs b and c.
  ASSERT_EQ(bridge.inputs.size(), 2u);
  EXPECT_EQ(bridge.inputs[0]->name, "a");
  EXPECT_EQ(bridge.inputs[1]->name, "c");
  EXPECT_EQ(bridge.outputs.size(), 2u);
  EXPECT_TRUE(bridge.outputs.contains("b"));
  ASSERT_NE(bridge.return_value, nullptr);
  EXPECT_EQ(bridge.return_value->name, "__return__");
}

TEST(ProcedureVisitorCall, NamedArgumentsBindByNameAndWriteBack) {
  StatementRun run("gaussdb");
  run.run("CREATE PROCEDURE p(a IN INT, b OUT INT) IS BEGIN NULL; END;");
  LineageNode& total =
      run.graph.add_node({.type = NodeType::VARIABLE, .name = "v_total", .fqn = "q.v_total"});
  run.root().define_variable("v_total", &total);
  LineageNode& source =
      run.graph.add_node({.type = NodeType::VARIABLE, .name = "v_in", .fqn = "q.v_in"});
  run.root().define_variable("v_in", &source);
  // The arguments stand in the reverse of the declared order, so binding by position would tie
  // v_total to p.a. The OUT parameter b is only written back to v_total and takes no value from
  // it.
  run.run("CALL p(b => v_total, a => v_in)");
  EXPECT_THAT(run.edges(), Contains("q.v_in -> p.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("p.b -> q.v_total DIRECT"));
  EXPECT_THAT(run.edges(), Not(Contains("q.v_total -> p.b DIRECT")));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
