/*
 * Runs whole SQL statements through a StatementRun and checks the lineage graph they leave, for a
 * VALUES list that stands alone and for a parenthesised MySQL query followed by INTO. Two tests
 * loop over tables of cases, each with a run of its own so that no nodes carry over, and compare
 * the complete edge list in order. The other two look single nodes up by fqn and check the fields
 * that the edge text does not show.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::StatementRun;

// One row of a table-driven test. The expected edges are the complete result in order:
// ElementsAreArray fails on a missing, an extra or a reordered edge.
struct Case {
  const char* dialect;
  const char* sql;
  std::vector<std::string> edges;
};

// Edges come column by column and, within a column, row by row: ROW(1, 2), ROW(3, 4) gives 1 and 3
// for col1 before 2 and 4 for col2. The first row sets the number of columns.
TEST(StandAloneValues, EachPositionIsFedByItsLiteralInEveryRow) {
  const std::vector<Case> cases = {
      {"postgres",
       "VALUES (1, 'a')",
       {"__constants__.1 -> __result__.col1 DIRECT",
        "__constants__.'a' -> __result__.col2 DIRECT"}},
      {"mysql",
       "VALUES ROW(1, 2), ROW(3, 4)",
       {"__constants__.1 -> __result__.col1 DIRECT", "__constants__.3 -> __result__.col1 DIRECT",
        "__constants__.2 -> __result__.col2 DIRECT", "__constants__.4 -> __result__.col2 DIRECT"}},
      // Equal texts are one literal: one edge per column.
      {"postgres", "VALUES (1), (1)", {"__constants__.1 -> __result__.col1 DIRECT"}},
      {"postgres",
       "VALUES (5, 5)",
       {"__constants__.5 -> __result__.col1 DIRECT", "__constants__.5 -> __result__.col2 DIRECT"}},
      // A short row gives nothing for its missing positions; a long row's extra values drop.
      {"postgres",
       "VALUES (1, 2), (3), (4, 5, 6)",
       {"__constants__.1 -> __result__.col1 DIRECT", "__constants__.3 -> __result__.col1 DIRECT",
        "__constants__.4 -> __result__.col1 DIRECT", "__constants__.2 -> __result__.col2 DIRECT",
        "__constants__.5 -> __result__.col2 DIRECT"}},
  };
  for (const Case& c : cases) {
    StatementRun run(c.dialect);
    run.run(c.sql);
    // Right edges with a warning beside them still fail the case. The SQL is printed because all
    // cases share these two assertions.
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.sql;
    EXPECT_THAT(run.edges(), ElementsAreArray(c.edges)) << c.sql;
  }
}

// The result container is a node of its own, and an output of a bare VALUES carries confidence
// 0.0.
TEST(StandAloneValues, OutputsHaveNoSchemaBehindThem) {
  StatementRun run("postgres");
  run.run("VALUES (1, 'a')");
  const LineageNode* container = run.graph.get_node_by_fqn("__result__");
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->type, NodeType::SUBQUERY);
  const LineageNode* output = run.graph.get_node_by_fqn("__result__.col2");
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->confidence, 0.0);
  EXPECT_EQ(output->table, "__result__");
  // A string literal keeps its quotes in the fqn, unlike the number in __constants__.1.
  const LineageNode* literal = run.graph.get_node_by_fqn("__constants__.'a'");
  ASSERT_NE(literal, nullptr);
  // An absent literal_type reads as the empty string and so fails the comparison.
  EXPECT_EQ(literal->metadata.value("literal_type", ""), "string");
}

// Variables hang off the result columns, not off the sources: t.a reaches x through __result__.a.
// For a UNION, both branches merge into __result__.a first, so x gets a single edge.
TEST(IntoVariables, EachUserVariableTakesTheColumnAtItsPosition) {
  const std::vector<Case> cases = {
      {"mysql",
       "(SELECT a, b FROM t) INTO @x, @y",
       {"t.a -> __result__.a DIRECT", "t.b -> __result__.b DIRECT",
        "__result__.a -> __variables__.x DIRECT", "__result__.b -> __variables__.y DIRECT"}},
      // More variables than columns: round again; fewer: the rest of the columns feed nothing.
      {"mysql",
       "(SELECT a FROM t) INTO @x, @y",
       {"t.a -> __result__.a DIRECT", "__result__.a -> __variables__.x DIRECT",
        "__result__.a -> __variables__.y DIRECT"}},
      {"mysql",
       "(SELECT a, b, c FROM t) INTO @x",
       {"t.a -> __result__.a DIRECT", "t.b -> __result__.b DIRECT", "t.c -> __result__.c DIRECT",
        "__result__.a -> __variables__.x DIRECT"}},
      {"mysql",
       "(SELECT a FROM t UNION SELECT b FROM u) INTO @x",
       {"t.a -> __union_L_0001__.a DIRECT", "u.b -> __union_R_0002__.b DIRECT",
        "__union_L_0001__.a -> __result__.a UNION", "__union_R_0002__.b -> __result__.a UNION",
        "__result__.a -> __variables__.x DIRECT"}},
  };
  for (const Case& c : cases) {
    StatementRun run(c.dialect);
    run.run(c.sql);
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.sql;
    EXPECT_THAT(run.edges(), ElementsAreArray(c.edges)) << c.sql;
  }
}

TEST(IntoVariables, VariablesAreDefinedInTheStatementScope) {
  StatementRun run("mysql");
  run.run("(SELECT a FROM t) INTO @x, v");
  const LineageNode* x = run.graph.get_node_by_fqn("__variables__.x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->type, NodeType::VARIABLE);
  EXPECT_EQ(x->name, "@x");
  EXPECT_EQ(x->parent_id, "__variables__");
  EXPECT_EQ(x->direction, "LOCAL");
  // The scope knows the variable with its "@", the graph's fqn goes without it, and both must lead
  // to the same node.
  EXPECT_EQ(run.root().lookup("@x"), x);
  // The first target decides: v, written after a user variable, is one too.
  EXPECT_NE(run.graph.get_node_by_fqn("__variables__.v"), nullptr);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
