/*
 * Runs Oracle queries with BULK COLLECT INTO and checks which output column feeds which collection
 * variable. Each test registers the dialect, then runs several queries in one StatementRun, so
 * that later ones meet the columns earlier ones left under the same source table. The resulting
 * edges are read back as text through collected().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/clause_edges_test.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::clause_edges;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;

// The edges into the collection variables, in order.
std::vector<std::string> collected(const StatementRun& run) {
  std::vector<std::string> lines;
  // Keeps the order of clause_edges, which the ElementsAre check below depends on.
  for (const std::string& line : clause_edges(run)) {
    if (line.find("-> __bulk__") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

TEST(BulkCollect, OutputColumnsFeedTheTargetsByPosition) {
  parser::dialects::register_oracle_dialect();
  StatementRun run("oracle");
  // Pairing stops at the shorter side: the second query has no target for d, and the third has no
  // column for r, so neither gives an edge.
  run.run(
      "SELECT a, b BULK COLLECT INTO x, y FROM t;"
      "SELECT c, d BULK COLLECT INTO p FROM u;"
      "SELECT e BULK COLLECT INTO q, r FROM v");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(collected(run), ::testing::ElementsAre("__bulk_src__.a -> __bulk__x.a DIRECT",
                                                     "__bulk_src__.b -> __bulk__y.b DIRECT",
                                                     "__bulk_src__p.c -> __bulk__p.c DIRECT",
                                                     "__bulk_src__.e -> __bulk__q.e DIRECT"));
  const LineageNode* variable = run.graph.get_node_by_fqn("__bulk__x");
  ASSERT_NE(variable, nullptr);
  EXPECT_EQ(variable->type, NodeType::VARIABLE);
  // A variable node is made only together with its column, so r has none.
  EXPECT_EQ(run.graph.get_node_by_fqn("__bulk__r"), nullptr);
}

TEST(BulkCollect, EachQueryMapsTheColumnsItWrote) {
  parser::dialects::register_oracle_dialect();
  StatementRun run("oracle");
  run.run(
      "SELECT a, b BULK COLLECT INTO x, y FROM t;"
      "SELECT c, d BULK COLLECT INTO p, q FROM u");
  std::vector<std::string> lines = collected(run);
  EXPECT_THAT(lines, Contains("__bulk_src__.c -> __bulk__p.c DIRECT"));
  EXPECT_THAT(lines, Contains("__bulk_src__.d -> __bulk__q.d DIRECT"));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("__bulk__p.a"))));
}

TEST(BulkCollect, ColumnsAnEarlierQueryMadeMapInThisQuerysOrder) {
  parser::dialects::register_oracle_dialect();
  StatementRun run("oracle");
  // Both queries output a and b, but in opposite order. The second must pair by its own order,
  // giving p the column b, not by the order in which the nodes were first made.
  run.run(
      "SELECT a, b BULK COLLECT INTO x, y FROM t;"
      "SELECT b, a BULK COLLECT INTO p, q FROM u");
  std::vector<std::string> lines = collected(run);
  EXPECT_THAT(lines, Contains("__bulk_src__.b -> __bulk__p.b DIRECT"));
  EXPECT_THAT(lines, Contains("__bulk_src__.a -> __bulk__q.a DIRECT"));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("__bulk__p.a"))));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
