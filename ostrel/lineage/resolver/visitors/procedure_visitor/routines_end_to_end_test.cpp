/*
 * Resolves example scripts for four dialects, and one script written inline, and checks chosen
 * edges, paths and nodes of the resulting graphs. The scripts are read by fixture from the source
 * tree and go through the default parser registry into a new resolver. Where the exact edge and
 * its type matter, a test compares the text lines built by edge_lines; where only the connection
 * matters, it uses has_path, which leaves the nodes in between open.
 */
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/graph_paths_test.hpp"

// Routine scripts of each procedural language through the whole engine: the adapter, the style
// parser and every statement visitor.
namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::Not;

// Finds the script below OSTREL_SOURCE_DIR, or below the working directory when that variable is
// unset, so without it the tests must run from the source root. A file that cannot be opened
// yields empty text, and the failure then appears as missing edges.
std::string fixture(const std::string& name) {
  const char* source = std::getenv("OSTREL_SOURCE_DIR");
  std::ifstream in(std::string(source != nullptr ? source : ".") + "/examples/routines/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

LineageGraph resolve(const std::string& sql, std::string_view dialect) {
  return LineageResolver().resolve(parser::get_default_registry()->parse(sql, dialect));
}

// Writes each edge as source, arrow, target and type. Contains compares whole lines, so an
// expectation fails on a differing type as well as on a missing edge.
std::vector<std::string> edge_lines(const LineageGraph& graph) {
  std::vector<std::string> lines;
  for (const LineageEdge& edge : graph.edges) {
    lines.push_back(edge.source_id + " -> " + edge.target_id + " " +
                    std::string(to_string(edge.type)));
  }
  return lines;
}

using testing::has_path;

TEST(RoutinesEndToEnd, PlpgsqlRoutinesThroughTheirStyleParser) {
  LineageGraph graph = resolve(fixture("postgres_routines.sql"), "postgres");
  std::vector<std::string> lines = edge_lines(graph);
  EXPECT_THAT(lines, Contains("sales.load_daily.p_day -> sales.daily_totals.day DIRECT"));
  EXPECT_THAT(lines, Contains("sales.load_daily.v_total -> sales.daily_totals.total DIRECT"));
  // SELECT ... INTO: the variable takes the query's column, and the query's filters.
  EXPECT_TRUE(has_path(graph, "sales.orders.amount", "sales.load_daily.v_total"));
  EXPECT_THAT(lines, Contains("sales.orders.order_date -> sales.load_daily.v_total FILTER"));
  // resolve_row_loop names the query of a loop inline_ plus a running number, so this id depends
  // on the order of the query loops in the script.
  EXPECT_THAT(lines, Contains("__cursor__inline_0.id -> target.id DIRECT"));
  EXPECT_TRUE(has_path(graph, "staging.id", "__cursor__inline_0.id"));
  EXPECT_THAT(lines, Contains("o_23.* -> count_parts.n AGGREGATION"));
  EXPECT_THAT(lines, Contains("o_24.* -> count_parts.n AGGREGATION"));
  int routines = 0;
  for (const LineageNode& node : graph.nodes) {
    // A second node for load_daily would mean the routine was registered twice on its way through
    // the parser and the visitors.
    routines += node.type == NodeType::FUNCTION && node.name == "load_daily" ? 1 : 0;
  }
  EXPECT_EQ(routines, 1);
}

TEST(RoutinesEndToEnd, OracleParametersFeedTheUpdateAndTheCursorFeedsTheInsert) {
  LineageGraph graph = resolve(fixture("oracle_routines.sql"), "oracle");
  std::vector<std::string> lines = edge_lines(graph);
  EXPECT_THAT(lines, Contains("raise_salary.p_raise -> emp.salary TRANSFORM"));
  EXPECT_THAT(lines, Contains("raise_salary.p_emp_id -> emp.* FILTER"));
  EXPECT_THAT(lines, Contains("emp.emp_id -> __cursor_src__c.emp_id DIRECT"));
  // A cursor is two tables in the graph: the source its query fills, then the cursor that fetches
  // read from.
  EXPECT_THAT(lines, Contains("__cursor_src__c.emp_id -> __cursor__c.emp_id DIRECT"));
  EXPECT_TRUE(has_path(graph, "__cursor__c.emp_id", "emp_hist.emp_id"));
  EXPECT_TRUE(has_path(graph, "emp.emp_id", "emp_hist.emp_id"));
}

TEST(RoutinesEndToEnd, MysqlRoutinesCursorsParametersPreparedTextAndReturns) {
  LineageGraph graph = resolve(fixture("mysql_routines.sql"), "mysql");
  std::vector<std::string> lines = edge_lines(graph);
  EXPECT_THAT(lines, Contains("load_region.p_region -> audit_log.region DIRECT"));
  // The parameter must not also be taken for a column of the table being inserted into.
  EXPECT_THAT(lines, Not(Contains("audit_log.p_region -> audit_log.region DIRECT")));
  EXPECT_TRUE(has_path(graph, "orders.id", "copy.id"));
  EXPECT_TRUE(has_path(graph, "__cursor__cur.id", "copy.id"));
  EXPECT_TRUE(has_path(graph, "orders.id", "archive.id"));
  // Each function's RETURN feeds its own return value.
  EXPECT_THAT(lines, Contains("f1.v -> f1.__return__ DIRECT"));
  EXPECT_THAT(lines, Contains("f2.b -> f2.__return__ TRANSFORM"));
  EXPECT_THAT(lines, Not(Contains("f1.v -> f2.__return__ DIRECT")));
}

TEST(RoutinesEndToEnd, TsqlParameterAndCursorLoop) {
  LineageGraph graph = resolve(fixture("tsql_routines.sql"), "tsql");
  EXPECT_TRUE(has_path(graph, "dbo.load_daily.d", "dbo.daily_totals.d"));
  EXPECT_TRUE(has_path(graph, "dbo.orders.amount", "dbo.daily_totals.total"));
  EXPECT_TRUE(has_path(graph, "dbo.orders.id", "dbo.copy.id"));
  int parameters = 0;
  for (const LineageNode& node : graph.nodes) {
    // A return value can also be a PARAMETER node, told apart by its direction, and must not be
    // counted here.
    if (node.parent_id == "dbo.load_daily" && node.type == NodeType::PARAMETER &&
        node.direction != "RETURN") {
      ++parameters;
    }
  }
  EXPECT_EQ(parameters, 1);
  // The declared @id is the FETCH target and the INSERT's source: one node.
  const LineageNode* declared = nullptr;
  for (const LineageNode& node : graph.nodes) {
    if (node.name == "@id" && node.type == NodeType::VARIABLE) declared = &node;
  }
  // ASSERT ends the test here, before the null pointer would be dereferenced below.
  ASSERT_NE(declared, nullptr);
  EXPECT_TRUE(has_path(graph, "__cursor__c.id", declared->id));
  EXPECT_TRUE(has_path(graph, declared->id, "dbo.copy.id"));
}

TEST(RoutinesEndToEnd, CursorsOfOneNameInTwoRoutinesKeepTheirOwnTables) {
  LineageGraph graph = resolve(
      "CREATE OR REPLACE PROCEDURE p1 IS\n  CURSOR c IS SELECT a FROM t1;\n  v NUMBER;\nBEGIN\n"
      "  OPEN c;\n  FETCH c INTO v;\n  INSERT INTO out1 (x) VALUES (v);\nEND;\n/\n"
      "CREATE OR REPLACE PROCEDURE p2 IS\n  CURSOR c IS SELECT b FROM t2;\n  w NUMBER;\nBEGIN\n"
      "  OPEN c;\n  FETCH c INTO w;\n  INSERT INTO out2 (y) VALUES (w);\nEND;\n/\n",
      "oracle");
  EXPECT_TRUE(has_path(graph, "t1.a", "out1.x"));
  EXPECT_TRUE(has_path(graph, "t2.b", "out2.y"));
  EXPECT_FALSE(has_path(graph, "t1.a", "out2.y"));
  EXPECT_FALSE(has_path(graph, "t2.b", "out1.x"));
  // Cursor tables are named after the cursor, not the routine, so the second c gets the suffix _2
  // and the two queries stay apart.
  EXPECT_NE(graph.get_node_by_fqn("__cursor__c"), nullptr);
  EXPECT_NE(graph.get_node_by_fqn("__cursor__c_2"), nullptr);
  EXPECT_NE(graph.get_node_by_fqn("__cursor_src__c_2.b"), nullptr);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
