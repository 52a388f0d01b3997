/*
 * Runs SQL set operations through the lineage resolver and checks the column edges they leave in
 * the graph. Each branch writes its columns into a numbered table of its own, and UNION edges then
 * join those columns by position to the result table's outputs, which take the left branch's
 * names. Edges are compared as text of the form "source -> target KIND". The tests also cover how
 * branch numbers advance, what the output nodes hold, which text position the UNION edges carry
 * and how a very long chain resolves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;

// One statement with the full list of edges it must leave, in the order they are made.
struct Case {
  const char* sql;
  std::vector<std::string> edges;
};

TEST(SetOperations, BranchesFeedTheOutputsByPosition) {
  // Shared by the five cases that differ only in operator or parentheses. The right branch's c
  // feeds the output a, since position pairs the columns and the left branch names the output.
  const std::vector<std::string> two_columns = {
      "t.a -> __union_L_0001__.a DIRECT",
      "u.c -> __union_R_0002__.c DIRECT",
      "__union_L_0001__.a -> __result__.a UNION",
      "__union_R_0002__.c -> __result__.a UNION",
  };
  const std::vector<Case> cases = {
      {"SELECT a FROM t UNION SELECT c FROM u", two_columns},
      // The kind of operation and its duplicate handling leave no trace.
      {"SELECT a FROM t UNION ALL SELECT c FROM u", two_columns},
      {"SELECT a FROM t INTERSECT SELECT c FROM u", two_columns},
      {"SELECT a FROM t EXCEPT SELECT c FROM u", two_columns},
      {"(SELECT a FROM t) UNION (SELECT c FROM u)", two_columns},
      // A short right branch leaves the later outputs to the left; a long one is cut.
      {"SELECT a, b FROM t UNION SELECT c FROM u",
       {"t.a -> __union_L_0001__.a DIRECT", "t.b -> __union_L_0001__.b DIRECT",
        "u.c -> __union_R_0002__.c DIRECT", "__union_L_0001__.a -> __result__.a UNION",
        "__union_R_0002__.c -> __result__.a UNION", "__union_L_0001__.b -> __result__.b UNION"}},
      {"SELECT a FROM t UNION SELECT c, d FROM u",
       {"t.a -> __union_L_0001__.a DIRECT", "u.c -> __union_R_0002__.c DIRECT",
        "u.d -> __union_R_0002__.d DIRECT", "__union_L_0001__.a -> __result__.a UNION",
        "__union_R_0002__.c -> __result__.a UNION"}},
      // Nested to the left: the outer operation numbers first, its left branch holds the inner
      // operation's output.
      {"SELECT a FROM t UNION SELECT b FROM u UNION SELECT c FROM v",
       {"t.a -> __union_L_0003__.a DIRECT", "u.b -> __union_R_0004__.b DIRECT",
        "__union_L_0003__.a -> __union_L_0001__.a UNION",
        "__union_R_0004__.b -> __union_L_0001__.a UNION", "v.c -> __union_R_0002__.c DIRECT",
        "__union_L_0001__.a -> __result__.a UNION", "__union_R_0002__.c -> __result__.a UNION"}},
      // A caller that pushes a result table of its own reads the output back from it.
      {"WITH c AS (SELECT a FROM t UNION SELECT b FROM u) SELECT a FROM c",
       {"t.a -> __union_L_0001__.a DIRECT", "u.b -> __union_R_0002__.b DIRECT",
        "__union_L_0001__.a -> c.a UNION", "__union_R_0002__.b -> c.a UNION",
        "c.a -> __result__.a DIRECT"}},
  };
  for (const Case& c : cases) {
    StatementRun run;
    run.run(c.sql);
    // A short or long right branch is accepted silently, so even the cases with unequal column
    // counts must leave no warning.
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.sql;
    // ElementsAreArray compares order as well as content: a missing, extra or reordered edge fails
    // the case, and the SQL is printed to tell which one.
    EXPECT_THAT(run.edges(), ElementsAreArray(c.edges)) << c.sql;
  }
}

// The output column names its container twice, as its table and as its parent, and both must be
// the result table's name.
TEST(SetOperations, OutputColumnsBelongToTheResultTable) {
  StatementRun run;
  run.run("SELECT a FROM t UNION SELECT c FROM u");
  const LineageNode* container = run.graph.get_node_by_fqn("__result__");
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->type, NodeType::SUBQUERY);
  const LineageNode* output = run.graph.get_node_by_fqn("__result__.a");
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->type, NodeType::COLUMN);
  EXPECT_EQ(output->table, "__result__");
  EXPECT_EQ(output->parent_id, "__result__");
  EXPECT_EQ(output->confidence, 1.0);
}

// An operation takes two numbers, one per branch. The first statement uses 0001 and 0002, so the
// second, in the same run, goes on with 0003 and 0004 instead of starting again.
TEST(SetOperations, BranchTablesAreNumberedPerRun) {
  StatementRun run;
  run.run("SELECT a FROM t UNION SELECT b FROM u; SELECT c FROM v UNION SELECT d FROM w");
  EXPECT_THAT(run.edges(), Contains("v.c -> __union_L_0003__.c DIRECT"));
  EXPECT_THAT(run.edges(), Contains("w.d -> __union_R_0004__.d DIRECT"));
}

TEST(SetOperations, VisitorsMadeForNestedWorkNeverShareABranchTable) {
  // Each query of an INSERT or a subquery gets a visitor of its own; their operations must not
  // read each other's branch columns.
  StatementRun run;
  // Kept in a local for the whole test, because the visits below read the statements it holds.
  sqlkit::ParseResult parsed = sqlkit::parse(
      "SELECT a FROM x UNION SELECT b FROM y; SELECT c FROM x2 UNION SELECT d FROM y2");
  // An assertion that stops the test, since the loop indexes both statements.
  ASSERT_EQ(parsed.statements.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    // Each pass gets a child scope with its own result table, so the two operations share the
    // graph and the run but not their outputs.
    std::unique_ptr<Scope> scope = run.root().push();
    scope->set_result_table("__insert_src_" + std::to_string(i + 1));
    // Calls visit_union on a newly made visitor each time. The numbers must therefore come from
    // something the visitors share: a counter kept in each visitor would give 0001 twice.
    run.visitor().make_select_visitor()->visit_union(*parsed.statements[i], *scope);
  }
  EXPECT_THAT(run.edges(), Contains("__union_L_0001__.a -> __insert_src_1.a UNION"));
  EXPECT_THAT(run.edges(), Contains("__union_L_0003__.c -> __insert_src_2.c UNION"));
  // With a reused branch table the second operation would find the column a of the first and feed
  // it to its own result. Neither that edge nor the node for it may exist.
  EXPECT_THAT(run.edges(), Not(Contains("__union_L_0001__.a -> __insert_src_2.a UNION")));
  EXPECT_EQ(run.graph.get_node_by_fqn("__insert_src_2.a"), nullptr);
}

// Both branches must read c.a, the column of the common table, rather than go past it to t.a.
TEST(SetOperations, AWithClauseServesBothBranches) {
  StatementRun run;
  run.run("WITH c AS (SELECT a FROM t) SELECT a FROM c UNION SELECT a FROM c");
  EXPECT_THAT(run.edges(), Contains("t.a -> c.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("c.a -> __union_L_0001__.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("c.a -> __union_R_0002__.a DIRECT"));
}

// Rows are read down each column: values 1 and 3 feed the left col1, 2 and 4 feed col2. The single
// right row gives one edge per column.
TEST(SetOperations, ValuesBranchesFeedFromTheirOwnRows) {
  StatementRun run("postgres");
  run.run("VALUES (1, 2), (3, 4) UNION VALUES (5, 6)");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(run.edges(), ElementsAreArray(std::vector<std::string>{
                               "__constants__.1 -> __union_L_0001__.col1 DIRECT",
                               "__constants__.3 -> __union_L_0001__.col1 DIRECT",
                               "__constants__.2 -> __union_L_0001__.col2 DIRECT",
                               "__constants__.4 -> __union_L_0001__.col2 DIRECT",
                               "__constants__.5 -> __union_R_0002__.col1 DIRECT",
                               "__constants__.6 -> __union_R_0002__.col2 DIRECT",
                               "__union_L_0001__.col1 -> __result__.col1 UNION",
                               "__union_R_0002__.col1 -> __result__.col1 UNION",
                               "__union_L_0001__.col2 -> __result__.col2 UNION",
                               "__union_R_0002__.col2 -> __result__.col2 UNION",
                           }));
  // A branch column fed by constants has confidence 0.0, but the output it feeds has 1.0: the low
  // value is not carried over the UNION edge.
  EXPECT_EQ(run.graph.get_node_by_fqn("__union_L_0001__.col1")->confidence, 0.0);
  EXPECT_EQ(run.graph.get_node_by_fqn("__result__.col1")->confidence, 1.0);
}

TEST(SetOperations, OutputsInheritThePositionOfTheFirstPositionedFeed) {
  StatementRun run;
  // An earlier writer of the branch column, with the position of the text that fed it.
  run.graph.add_node({.type = NodeType::COLUMN,
                      .name = "c",
                      .fqn = "__union_R_0002__.c",
                      .table = "__union_R_0002__"});
  // This feed is the first into the branch column but has no position, so the search has to pass
  // over it and take the 5 to 9 of the next one.
  run.graph.add_edge({.source_id = "x.c", .target_id = "__union_R_0002__.c"});
  run.graph.add_edge(
      {.source_id = "y.c", .target_id = "__union_R_0002__.c", .sql_start = 5, .sql_end = 9});
  // Adds the feed from u.c after the two made by hand, so the positioned edge from y.c still comes
  // before it.
  run.run("SELECT a FROM t UNION SELECT c FROM u");
  const LineageEdge* right_feed = nullptr;
  const LineageEdge* left_feed = nullptr;
  // The pointers point into the edge list, so they are taken only after the run has finished
  // adding edges.
  for (const LineageEdge& edge : run.lineage.edges) {
    if (edge.target_id != "__result__.a") continue;
    (edge.source_id == "__union_R_0002__.c" ? right_feed : left_feed) = &edge;
  }
  ASSERT_NE(right_feed, nullptr);
  ASSERT_NE(left_feed, nullptr);
  EXPECT_EQ(right_feed->sql_start, 5);
  EXPECT_EQ(right_feed->sql_end, 9);
}

// The chain nests to the left, one level per operator, so a resolver that recursed or counted a
// nesting level for each would go 2999 deep here.
TEST(SetOperations, ALongChainNeedsNoFrameAndNoNestingLevelPerOperator) {
  constexpr int kBranches = 3000;
  std::string sql = "SELECT c0 FROM t0";
  // Starts at 1 because the first branch is already in the string.
  for (int i = 1; i < kBranches; ++i) {
    sql += " UNION ALL SELECT c" + std::to_string(i) + " FROM t" + std::to_string(i);
  }
  StatementRun run;
  run.run(sql);
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  // The innermost operation reads the first two branches; the outermost writes the result.
  EXPECT_THAT(run.edges(), Contains("__union_L_0001__.c0 -> __result__.c0 UNION"));
  // The numbers are hexadecimal. 3000 branches make 2999 operations, numbered from the outermost
  // in; the innermost takes 2 * 2998 + 1 = 5997, which is 176d, and 5998, which is 176e.
  EXPECT_THAT(run.edges(), Contains("t0.c0 -> __union_L_176d__.c0 DIRECT"));
  EXPECT_THAT(run.edges(), Contains("t1.c1 -> __union_R_176e__.c1 DIRECT"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
