/*
 * Runs short scripts and checks what their GROUP BY, HAVING, QUALIFY and ORDER BY clauses leave in
 * the graph. Grouping shows as text on the aggregate's edge, HAVING and QUALIFY as FILTER edges
 * into the star node __result__.*, and ordering in which column nodes exist. A StatementRun keeps
 * one graph and one list of warnings across its statements, so longer scripts also test what
 * carries over.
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
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;
using ::testing::UnorderedElementsAreArray;

struct GroupingCase {
  std::string dialect;
  std::string clause;
  std::string transform;  // of the aggregate's edge
};

class GroupingText : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(GroupingText, AggregatesSayWhatTheyAreGroupedBy) {
  StatementRun run(GetParam().dialect);
  run.run("SELECT SUM(x) AS total FROM t " + GetParam().clause);
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  // Contains leaves room for the statement's other edges, but the transform must match whole: the
  // case with an empty clause also proves that SUM(x) gets no suffix.
  EXPECT_THAT(clause_edges(run),
              Contains("t.x -> __result__.total AGGREGATION [" + GetParam().transform + "]"));
}

// The suffix is rebuilt from parsed parts, not copied. For a, b WITH ROLLUP the parts join to "a,
// b, WITH ROLLUP", and the comma before WITH is then taken out. Grouping sets are written item by
// item: (a, b), c and the empty set ().
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupingText,
    ::testing::Values(
        GroupingCase{"mysql", "", "SUM(x)"},
        GroupingCase{"mysql", "GROUP BY d", "SUM(x) GROUP BY d"},
        GroupingCase{"mysql", "GROUP BY a, t.b", "SUM(x) GROUP BY a, t.b"},
        GroupingCase{"mysql", "GROUP BY a, b WITH ROLLUP", "SUM(x) GROUP BY a, b WITH ROLLUP"},
        GroupingCase{"postgres", "GROUP BY a, ROLLUP (b, c)", "SUM(x) GROUP BY a, ROLLUP (b, c)"},
        GroupingCase{"postgres", "GROUP BY CUBE (a, b)", "SUM(x) GROUP BY CUBE (a, b)"},
        GroupingCase{"duckdb", "GROUP BY ALL", "SUM(x) GROUP BY ALL"},
        GroupingCase{"postgres", "GROUP BY GROUPING SETS ((a, b), c, ())",
                     "SUM(x) GROUP BY GROUPING SETS ((a, b), c, ())"},
        GroupingCase{"postgres", "GROUP BY a, GROUPING SETS ((b, c), d)",
                     "SUM(x) GROUP BY a, GROUPING SETS ((b, c), d)"},
        GroupingCase{"mysql", "GROUP BY (a, b)", "SUM(x) GROUP BY (a, b)"}));

// A plain expression and the members of a tuple are resolved, so d and e get nodes. (a) parses as
// a parenthesis, and ROLLUP and grouping sets are only rendered as text, so a, b and c get none.
TEST(GroupBy, ParenthesisedAndSetOnlyColumnsAreNotResolved) {
  StatementRun run("postgres");
  run.run(
      "SELECT SUM(x) FROM t GROUP BY (a);"
      "SELECT SUM(x) FROM t GROUP BY ROLLUP (b), GROUPING SETS ((c));"
      "SELECT SUM(x) FROM t GROUP BY (d, e)");
  EXPECT_EQ(run.graph.get_node_by_fqn("t.a"), nullptr);
  EXPECT_EQ(run.graph.get_node_by_fqn("t.b"), nullptr);
  EXPECT_EQ(run.graph.get_node_by_fqn("t.c"), nullptr);
  EXPECT_NE(run.graph.get_node_by_fqn("t.d"), nullptr);
  EXPECT_NE(run.graph.get_node_by_fqn("t.e"), nullptr);
}

TEST(Having, WhatTheClauseReadsFiltersTheResult) {
  StatementRun run;
  run.run("SELECT d FROM t GROUP BY d HAVING SUM(amount) > 100; SELECT d FROM u");
  EXPECT_THAT(clause_edges(run, EdgeType::FILTER),
              Contains("t.amount -> __result__.* FILTER (HAVING SUM(amount) > 100)"));
  // Needs a run of its own, because the first graph already holds __result__.*; without HAVING
  // nothing asks for that node.
  StatementRun without;
  without.run("SELECT d FROM t GROUP BY d");
  EXPECT_EQ(without.graph.get_node_by_fqn("__result__.*"), nullptr);
}

// RN matches the alias rn whatever its case and adds no edge, so the whole FILTER list comes from
// the second statement. There b and u.b are the same column and share one edge.
TEST(Qualify, SourceColumnsFilterTheResultAndSelectAliasesDoNot) {
  StatementRun run("duckdb");
  run.run(
      "SELECT a, ROW_NUMBER() OVER (PARTITION BY d ORDER BY s) AS rn FROM t QUALIFY RN = 1;"
      "SELECT b, c AS _colour FROM u QUALIFY ROW_NUMBER() OVER (PARTITION BY b, u.b, _colour "
      "ORDER BY s) = 1");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  std::vector<std::string> filters = clause_edges(run, EdgeType::FILTER);
  // The edge carries the clause as rendered from the tree, hence the NULLS LAST that the script
  // does not spell out.
  std::string second =
      " FILTER (QUALIFY ROW_NUMBER() OVER (PARTITION BY b, u.b, _colour ORDER BY s NULLS LAST) = "
      "1)";
  EXPECT_THAT(filters, UnorderedElementsAreArray({"u.b -> __result__.*" + second,
                                                  "u._colour -> __result__.*" + second,
                                                  "u.s -> __result__.*" + second}));
  ASSERT_NE(run.graph.get_node_by_fqn("__result__.*"), nullptr);
}

TEST(Qualify, SubqueriesOfTheClauseGetTablesOfTheirOwn) {
  StatementRun run("duckdb");
  run.run("SELECT a FROM t QUALIFY x IN (SELECT y FROM u)");
  std::vector<std::string> edges = clause_edges(run);
  EXPECT_THAT(edges, Contains("u.y -> __where_in_000001__.y DIRECT"));
  EXPECT_THAT(edges, Contains("__where_in_000001__.y -> __result__.* FILTER"));
  EXPECT_THAT(edges, Contains("t.x -> __result__.* FILTER (QUALIFY x IN (SELECT y FROM u))"));
  EXPECT_THAT(edges, Not(Contains(HasSubstr("u.y -> __result__"))));
}

// Subquery tables are numbered through the whole run: __subq_000001__ belongs to the first
// statement, __subq_000002__ to the second. Both stay in one graph, so the clause must pick out
// its own.
TEST(Qualify, OnlyTheBlocksOwnSubqueryTablesFilterIt) {
  StatementRun run("duckdb");
  run.run(
      "SELECT a FROM t WHERE a > (SELECT MAX(y) AS m FROM u);"
      "SELECT b FROM v QUALIFY c > (SELECT MIN(z) AS n FROM w)");
  std::vector<std::string> filters = clause_edges(run, EdgeType::FILTER);
  std::string clause = " FILTER (QUALIFY c > (SELECT MIN(z) AS n FROM w))";
  EXPECT_THAT(filters, Contains("__subq_000002__.n -> __result__.*" + clause));
  EXPECT_THAT(filters, Not(Contains("__subq_000001__.m -> __result__.*" + clause)));
}

TEST(Qualify, OracleDialectsWarnOncePerRun) {
  parser::dialects::register_oracle_dialect();
  StatementRun oracle("oracle");
  oracle.run(
      "SELECT a FROM t QUALIFY ROW_NUMBER() OVER (ORDER BY c) = 1;"
      "SELECT b FROM u QUALIFY ROW_NUMBER() OVER (ORDER BY d) = 1");
  // Two QUALIFY statements, yet exactly one code. The warning does not stop the clause from being
  // resolved: its FILTER edges must still exist.
  EXPECT_THAT(oracle.warning_codes(), ElementsAreArray({"NON_NATIVE_CLAUSE"}));
  EXPECT_THAT(clause_edges(oracle, EdgeType::FILTER), Not(IsEmpty()));
  EXPECT_EQ(oracle.lineage.warnings.front().severity, WarningSeverity::WARNING);
}

struct OrderCase {
  std::string sql;
  std::vector<std::string> resolved;      // nodes the clause alone brings into the graph
  std::vector<std::string> not_resolved;  // nodes it must not create
};

class OrderBy : public ::testing::TestWithParam<OrderCase> {};

// TOTAL matches the alias total and creates no t.total, while the qualified t.total does. In x +
// b, 2 only b is a source column: x is an alias and 2 an output position.
TEST_P(OrderBy, SourceColumnsAreResolvedAndOutputNamesAreNot) {
  StatementRun run;
  run.run(GetParam().sql);
  for (const std::string& fqn : GetParam().resolved) {
    EXPECT_NE(run.graph.get_node_by_fqn(fqn), nullptr) << fqn;
  }
  for (const std::string& fqn : GetParam().not_resolved) {
    EXPECT_EQ(run.graph.get_node_by_fqn(fqn), nullptr) << fqn;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderBy,
    ::testing::Values(
        OrderCase{"SELECT * FROM t ORDER BY col", {"t.col"}, {}},
        OrderCase{"SELECT a AS total FROM t ORDER BY TOTAL", {}, {"t.total"}},
        OrderCase{"SELECT a AS total FROM t ORDER BY t.total", {"t.total"}, {}},
        OrderCase{"SELECT a AS x FROM t ORDER BY x + b, 2", {"t.b"}, {"t.x"}},
        OrderCase{"SELECT UPPER(a) FROM t ORDER BY b", {"t.b"}, {}},
        OrderCase{"SELECT a AS x FROM t ORDER BY (SELECT MAX(c) FROM u)", {"t.c"}, {"u.c"}}));

}  // namespace
}  // namespace ostrel::lineage::resolver
