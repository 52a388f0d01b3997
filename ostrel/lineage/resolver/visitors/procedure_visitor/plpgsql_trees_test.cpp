// PL/pgSQL on the tree road, DO blocks and routines: the walk gives each statement's edges the
// branch, handler or loop around it, DO blocks are named in the script's order whichever road
// reads them and own no statement after them, and a routine's names are its own.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/graph_paths_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

LineageGraph resolved(const std::string& sql, const char* dialect = "postgres") {
  return LineageResolver().resolve(parser::get_default_registry()->parse(sql, dialect));
}

// The flow metadata of the edge into `target`, as "control_flow/branch_condition/branch_result".
std::string flow_into(const LineageGraph& graph, const std::string& target) {
  for (const LineageEdge& edge : graph.edges) {
    if (edge.target_id != target) continue;
    const auto text = [&](const char* key) {
      return edge.metadata.contains(key) ? edge.metadata[key].get<std::string>() : "-";
    };
    return text("control_flow") + "/" + text("branch_condition") + "/" + text("branch_result");
  }
  return "no edge";
}

TEST(DoBlocksOnTrees, StatementsCarryTheirBranchHandlerOrLoop) {
  const LineageGraph graph = resolved(
      "CREATE TABLE src (id int, a int);\n"
      "CREATE TABLE dst (w int, x int, y int, z int, u int, h int);\n"
      "DO $$\nDECLARE v int;\nBEGIN\n"
      "  SELECT a INTO v FROM src WHERE id = 1;\n"
      "  INSERT INTO dst (w) VALUES (v);\n"
      "  IF v > 10 THEN INSERT INTO dst (x) VALUES (v);\n"
      "  ELSIF v > 5 THEN INSERT INTO dst (y) VALUES (v);\n"
      "  ELSE INSERT INTO dst (z) VALUES (v); END IF;\n"
      "  LOOP INSERT INTO dst (u) VALUES (v); EXIT; END LOOP;\n"
      "  BEGIN NULL;\n  EXCEPTION WHEN unique_violation THEN UPDATE dst SET h = v;\n  END;\n"
      "END $$;\n");
  EXPECT_TRUE(testing::has_path(graph, "src.a", "dst.x"));
  EXPECT_EQ(flow_into(graph, "dst.w"), "-/-/-");
  EXPECT_EQ(flow_into(graph, "dst.h"), "exception/UNIQUE_VIOLATION/");
  EXPECT_EQ(flow_into(graph, "dst.x"), "branch/v > 10/TRUE");
  EXPECT_EQ(flow_into(graph, "dst.y"), "branch/v > 5/TRUE (ELSIF)");
  EXPECT_EQ(flow_into(graph, "dst.z"), "branch/v > 5/FALSE");
  EXPECT_EQ(flow_into(graph, "dst.u"), "branch/-/-");
  // The constants a branch compares with are nodes of the graph.
  EXPECT_NE(graph.get_node_by_fqn("__constants__.10"), nullptr);
}

TEST(DoBlocksOnTrees, AQuotedNameIsExact) {
  const LineageGraph graph = resolved(
      "CREATE TABLE src (id int, a int, b int);\nCREATE TABLE dst (x int, y int);\n"
      "DO $$\nDECLARE \"vA\" int; va int;\nBEGIN\n"
      "  SELECT a INTO \"vA\" FROM src;\n  SELECT b INTO va FROM src;\n"
      "  INSERT INTO dst (x, y) VALUES (\"vA\", VA);\nEND $$;\n");
  EXPECT_TRUE(testing::has_path(graph, "src.a", "dst.x"));
  EXPECT_TRUE(testing::has_path(graph, "src.b", "dst.y"));
  EXPECT_FALSE(testing::has_path(graph, "src.a", "dst.y"));
}

// The first block holds a loop over rows, which the style still reads; the second is read on the
// tree road and named after its place in the script. A later statement is no block's.
TEST(DoBlocksOnTrees, AreNamedInTheScriptsOrderAndOwnNothingAfter) {
  const LineageGraph graph = resolved(
      "CREATE TABLE src (a int);\nCREATE TABLE dst (x int);\n"
      "DO $$ DECLARE r record; BEGIN FOR r IN SELECT a FROM src LOOP NULL; END LOOP; END $$;\n"
      "DO $$ DECLARE v int; BEGIN SELECT a INTO v FROM src; INSERT INTO dst (x) VALUES (v); "
      "END $$;\n"
      "PREPARE q AS SELECT a FROM src WHERE a = $1;\n");
  EXPECT_NE(graph.get_node_by_fqn("__do_block_2__.v"), nullptr);
  EXPECT_TRUE(testing::has_path(graph, "__do_block_2__.v", "dst.x"));
  for (const LineageNode& node : graph.nodes) {
    EXPECT_FALSE(node.fqn.starts_with("__do_block__.") && node.fqn != "__do_block__.r") << node.fqn;
    EXPECT_NE(node.type, NodeType::PROCEDURE) << node.fqn;
  }
}

TEST(ProceduresOnTrees, ParametersDeclarationsAndAssignmentsFlow) {
  const LineageGraph graph = resolved(
      "CREATE TABLE src (id int, a int);\nCREATE TABLE dst (x int, y int);\n"
      "CREATE PROCEDURE load(p_id int) LANGUAGE plpgsql AS $$\n"
      "DECLARE v int := 0; w int;\nBEGIN\n"
      "  SELECT a INTO STRICT v FROM src WHERE id = p_id;\n"
      "  w = v * 2;\n"
      "  IF w > 1 THEN INSERT INTO dst (x, y) VALUES (v, w); END IF;\n"
      "END $$;\n");
  EXPECT_TRUE(testing::has_path(graph, "src.a", "dst.x"));
  EXPECT_TRUE(testing::has_path(graph, "src.a", "dst.y"));
  // The query's filter is the variable's, and reads the parameter.
  EXPECT_TRUE(testing::has_path(graph, "load.p_id", "load.v"));
  EXPECT_EQ(flow_into(graph, "dst.x"), "branch/w > 1/TRUE");
  EXPECT_NE(graph.get_node_by_fqn("load.v"), nullptr);
}

// A function that returns nothing gives its result nothing: its block is no value.
TEST(ProceduresOnTrees, AFunctionReturningNothingFeedsNoResult) {
  const LineageGraph graph = resolved(
      "CREATE FUNCTION f(p int) RETURNS void AS $$ DECLARE n int := 1;\n"
      "BEGIN INSERT INTO t (a) VALUES (p + n); END; $$ LANGUAGE plpgsql;\n");
  EXPECT_TRUE(testing::has_path(graph, "f.p", "t.a"));
  for (const LineageEdge& edge : graph.edges) {
    EXPECT_NE(edge.target_id, "f.__return__") << edge.source_id;
  }
}

// An unquoted routine name folds: the definition and its callers name one routine.
TEST(ProceduresOnTrees, AnUnquotedRoutineNameFolds) {
  const LineageGraph graph = resolved(
      "CREATE FUNCTION Sales.Calc_Total(p_id int) RETURNS numeric AS $$\n"
      "BEGIN RETURN p_id * 2; END; $$ LANGUAGE plpgsql;\n"
      "INSERT INTO t (x) SELECT sales.calc_total(a) FROM s;\n");
  EXPECT_TRUE(testing::has_path(graph, "s.a", "t.x"));
  EXPECT_NE(graph.get_node_by_fqn("sales.calc_total"), nullptr);
  EXPECT_EQ(graph.get_node_by_fqn("Sales.Calc_Total"), nullptr);
}

// A CALL in a body binds its arguments to the callee's parameters, inside the branch around it.
TEST(ProceduresOnTrees, ACallBindsItsArgumentsInItsBranch) {
  const LineageGraph graph = resolved(
      "CREATE PROCEDURE q(a int) AS $$ BEGIN INSERT INTO t (x) VALUES (a); END $$ "
      "LANGUAGE plpgsql;\n"
      "CREATE PROCEDURE p(v int) AS $$ BEGIN IF v > 1 THEN CALL q(v); END IF; END $$ "
      "LANGUAGE plpgsql;\n");
  EXPECT_TRUE(testing::has_path(graph, "p.v", "t.x"));
  EXPECT_EQ(flow_into(graph, "q.a"), "branch/v > 1/TRUE");
}

// A body statement's edges carry its own kind, not that of the statement before it.
TEST(RoutineBodyStatements, CarryTheirOwnStatementType) {
  const LineageGraph graph = resolved(
      "CREATE PROCEDURE p AS\nBEGIN\n"
      "  INSERT INTO dst (x) SELECT a FROM src;\n"
      "  IF 1 = 1 BEGIN UPDATE dst SET y = (SELECT b FROM src) END\nEND\n",
      "tsql");
  for (const LineageEdge& edge : graph.edges) {
    if (edge.target_id == "dbo.dst.x" || edge.target_id == "dbo.dst.y") {
      EXPECT_EQ(edge.metadata.value("statement_type", ""),
                edge.target_id == "dbo.dst.x" ? "INSERT" : "UPDATE")
          << edge.source_id << " -> " << edge.target_id;
    }
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
