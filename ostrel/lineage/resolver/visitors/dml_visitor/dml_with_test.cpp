/*
 * Runs Postgres UPDATE and DELETE statements that open with a WITH clause and checks the lineage
 * graph they leave behind. Each test feeds SQL to a StatementRun, then reads the live edges as
 * text, the statement kind of the edges into a node, or the columns a CTE's table holds. Calling
 * run() twice on one StatementRun keeps its graph, so the second statement meets the nodes the
 * first one made. The last test lowers the remaining depth budget by hand to make a body fail
 * partway.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using testing::edge_facts;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;

// Removed nodes are left out, so a rename that kept the old column alive would show as an extra
// entry. The result follows the order of the node list, which the ElementsAre checks rely on.
std::vector<std::string> fqns_of_table(const StatementRun& run, std::string_view table) {
  std::vector<std::string> fqns;
  for (const LineageNode& node : run.lineage.nodes) {
    if (node.table == table && node.type == NodeType::COLUMN && !run.graph.is_removed(node)) {
      fqns.push_back(node.fqn);
    }
  }
  return fqns;
}

TEST(DmlWith, QueryBodyFeedsTheStatementWithItsOwnStatementKind) {
  StatementRun run("postgres");
  run.run("WITH s AS (SELECT id, v FROM src) UPDATE t SET a = s.v FROM s WHERE t.id = s.id");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  const LineageNode* cte = run.graph.get_node_by_fqn("s");
  ASSERT_NE(cte, nullptr);
  EXPECT_EQ(cte->type, NodeType::CTE);
  EXPECT_THAT(edge_facts(run), Contains("s.v -> t.a DIRECT"));
  // The edge src.v -> s.v was written while the metadata named the body's kind; the SET edge came
  // after the statement's own kind was put back.
  EXPECT_THAT(testing::statement_types_into(run, "s.v"), ElementsAre("SELECT"));
  EXPECT_THAT(testing::statement_types_into(run, "t.a"), ElementsAre("UPDATE"));
  // The clauses after the WITH clause write under the statement's own kind again.
  EXPECT_THAT(testing::statement_types_into(run, "t.*"), ::testing::Each("UPDATE"));
}

TEST(DmlWith, ColumnListRenamesWhenTheCountsAgree) {
  StatementRun run("postgres");
  run.run("WITH s(x, y) AS (SELECT id, v FROM src) UPDATE t SET a = s.y FROM s");
  // The id follows the name the list gives.
  EXPECT_THAT(edge_facts(run), Contains("src.v -> s.y DIRECT"));
  // The list pairs with the body's columns by position: id becomes x and v becomes y, so s.y in
  // SET reaches src.v.
  EXPECT_THAT(edge_facts(run), Contains("s.y -> t.a DIRECT"));
  EXPECT_THAT(fqns_of_table(run, "s"), ElementsAre("s.x", "s.y"));

  // One name for two columns: the counts 1 and 2 differ, so the list is ignored and SET must read
  // the column as s.v.
  StatementRun short_list("postgres");
  short_list.run("WITH s(x) AS (SELECT id, v FROM src) UPDATE t SET a = s.v FROM s");
  EXPECT_THAT(fqns_of_table(short_list, "s"), ElementsAre("s.id", "s.v"));
}

TEST(DmlWith, RepeatedCteKeepsItsColumns) {
  // A second statement's body finds its column nodes made already; they are still its columns.
  StatementRun run("postgres");
  const std::string statement =
      "WITH s AS (SELECT id, v FROM src) UPDATE t SET a = s.v FROM s WHERE t.id = s.id;";
  run.run(statement);
  run.run(statement);
  EXPECT_THAT(edge_facts(run), Contains("s.v -> t.a DIRECT"));
  EXPECT_THAT(fqns_of_table(run, "s"), ElementsAre("s.id", "s.v"));

  // Here the column list is applied again when s.x and s.y already exist; two columns must remain,
  // not four.
  StatementRun renamed("postgres");
  const std::string with_list =
      "WITH s(x, y) AS (SELECT id, v FROM src) UPDATE t SET a = s.y FROM s;";
  renamed.run(with_list);
  renamed.run(with_list);
  EXPECT_THAT(edge_facts(renamed), Contains("s.y -> t.a DIRECT"));
  EXPECT_THAT(fqns_of_table(renamed, "s"), ElementsAre("s.x", "s.y"));
}

// The path runs a.id -> __returning__.id -> moved.id -> t.*: the CTE's column is built from what
// the DELETE returns, not from the deleted table directly.
TEST(DmlWith, DataChangingBodyLendsItsReturningColumns) {
  StatementRun run("postgres");
  run.run(
      "WITH moved AS (DELETE FROM a RETURNING id) "
      "UPDATE t SET flag = 1 FROM moved WHERE t.id = moved.id");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(edge_facts(run), Contains("a.id -> __returning__.id DIRECT"));
  EXPECT_THAT(edge_facts(run), Contains("__returning__.id -> moved.id DIRECT"));
  EXPECT_THAT(testing::statement_types_into(run, "__returning__.id"), ElementsAre("DELETE"));
  EXPECT_THAT(edge_facts(run), Contains("moved.id -> t.* FILTER when WHERE t.id = moved.id"));
}

TEST(DmlWith, InsertBodyWritesUnderItsOwnKind) {
  StatementRun run("postgres");
  run.run(
      "WITH ins AS (INSERT INTO a (id) SELECT k FROM src RETURNING id) "
      "UPDATE t SET x = ins.id FROM ins");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(testing::statement_types_into(run, "__returning__.id"), ElementsAre("INSERT"));
  EXPECT_THAT(edge_facts(run), Contains("__returning__.id -> ins.id DIRECT"));
  EXPECT_THAT(edge_facts(run), Contains("ins.id -> t.x DIRECT"));
}

// A DELETE's CTE is the statement's own: the next statement neither sees it nor reads through it.
TEST(DmlWith, DeleteCteStaysInItsStatement) {
  StatementRun run("postgres");
  run.run("WITH d AS (SELECT k FROM src) DELETE FROM t WHERE t.k IN (SELECT k FROM d)");
  EXPECT_THAT(edge_facts(run), Contains("src.k -> d.k DIRECT"));
  EXPECT_EQ(run.root().get_table("d"), nullptr);
  // Nothing is returned, so the CTE is registered with an empty column map and without a warning.
  run.run("WITH d AS (DELETE FROM a) DELETE FROM t");  // a body without RETURNING
  EXPECT_EQ(run.root().get_table("d"), nullptr);
  EXPECT_THAT(run.warning_codes(), IsEmpty());
}

TEST(DmlWith, StatementKindIsRestoredWhenABodyFails) {
  // A value nested past the resolver's depth limit ends the body with an error. Parsed text
  // nests no deeper than the limit, so the run starts just below it.
  StatementRun run("postgres");
  run.context.resolve_depth = kMaxResolveDepth - 2;
  run.run("WITH d AS (UPDATE a SET x = 1 + (1 + (1 + 1)) RETURNING id) DELETE FROM t");
  run.context.resolve_depth = 0;
  EXPECT_THAT(run.warning_codes(), ElementsAre("RESOLVE_ERROR"));
  // The guard's destructor ran while the error unwound; without it the metadata would still say
  // UPDATE, the body's kind.
  EXPECT_EQ(run.graph.statement_meta, Json({{"statement_type", "DELETE"}}));
  // The CTE node is added before its body is resolved, so it outlives the failure.
  EXPECT_NE(run.graph.get_node_by_fqn("d"), nullptr);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
