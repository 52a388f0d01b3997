/*
 * Drives the query visitor end to end: a test builds a StatementRun, some with a dialect and a
 * catalogue provider, runs one or more statements, and compares the edges written as "source ->
 * target KIND". Statements given to one run share its graph and counters, so the edges of all of
 * them are seen together afterwards. ElementsAre fixes the whole edge list and its order, while
 * Contains lets other edges exist beside the one named. The CollectTopLevel tests need no run and
 * work on parsed trees alone.
 */
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;
using testing::TableColumnsProvider;

// Both tables have the bare name orders but different columns, so a lookup that ignored the schema
// would give one of them the other's columns.
TEST(TableSources, CatalogueColumnsAreAskedBySchemaFirst) {
  TableColumnsProvider provider(testing::Tables{{"sales.orders", {"id"}}, {"hr.orders", {"code"}}});
  StatementRun run("mysql", &provider);
  run.run("SELECT * FROM sales.orders; SELECT * FROM hr.orders");
  std::vector<std::string> columns;
  for (const LineageNode& node : run.lineage.nodes) {
    // The star's outputs under __result__ are left out, which leaves the columns of the source
    // tables. The parent is tested for presence before it is dereferenced.
    if (node.type == NodeType::COLUMN && node.parent_id && *node.parent_id != "__result__") {
      columns.push_back(node.fqn);
    }
  }
  EXPECT_THAT(columns, Contains("sales.orders.id"));
  EXPECT_THAT(columns, Contains("hr.orders.code"));
  EXPECT_THAT(columns, Not(Contains("hr.orders.id")));
}

// The edge starts at the qualified table name, not at o.id. As the list must match in full, a
// second edge drawn from the alias would fail too.
TEST(TableSources, AliasAndQualifiedNameReachTheSameColumns) {
  TableColumnsProvider provider(testing::Tables{{"sales.orders", {"id"}}});
  StatementRun run("mysql", &provider);
  run.run("SELECT o.id AS a FROM sales.orders o");
  EXPECT_THAT(run.edges(), ElementsAre("sales.orders.id -> __result__.a DIRECT"));
}

// The number goes on counting across statements, 000001 and then 000002. If it restarted with each
// statement, both derived tables would share one name and their columns would mix.
TEST(SubquerySources, UnaliasedDerivedTablesGetRunWideNames) {
  StatementRun run;
  run.run("SELECT x FROM (SELECT a AS x FROM t); SELECT y FROM (SELECT b AS y FROM u)");
  EXPECT_THAT(run.edges(), Contains("t.a -> __subq_000001__.x DIRECT"));
  EXPECT_THAT(run.edges(), Contains("u.b -> __subq_000002__.y DIRECT"));
}

TEST(SubquerySources, ColumnListRenamesTheOutputs) {
  StatementRun run;
  run.run("SELECT s.k FROM (SELECT a FROM t) AS s(k)");
  // The renamed node's id follows its name, and the edges drawn into it follow the node.
  EXPECT_THAT(run.edges(), ElementsAre("t.a -> s.k DIRECT", "s.k -> __result__.k DIRECT"));
  // The renamed column must also be found under its new qualified name, so the lookup has to
  // follow the rename just as the edges do.
  const LineageNode* renamed = run.graph.get_node_by_fqn("s.k");
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->name, "k");
}

// The derived table's alias is also the name of the table it reads. With t as its result table,
// input and output would both be t.a and the edge would loop onto itself, hence the separate
// __subq_t__.
TEST(SubquerySources, AliasNamingAnInnerTableGetsItsOwnResultTable) {
  StatementRun run;
  run.run("SELECT t.a FROM (SELECT a FROM t) t");
  EXPECT_THAT(run.edges(), Contains("t.a -> __subq_t__.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__subq_t__.a -> __result__.a DIRECT"));
}

// The aliased LATERAL in the middle statement keeps its name l and takes no number, so the third
// statement's source is __lateral_2__.
TEST(LateralSources, UnaliasedOnesAreNumberedPerRun) {
  StatementRun run("postgres");
  run.run(
      "SELECT y FROM LATERAL (SELECT 1 AS y); SELECT l.z FROM LATERAL (SELECT b AS z FROM u) l;"
      "SELECT y FROM LATERAL (SELECT 2 AS y)");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(run.edges(), Contains("__constants__.1 -> __lateral__.__lateral_1__.y DIRECT"));
  EXPECT_THAT(run.edges(), Contains("u.b -> __lateral__.l.z DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__lateral__.l.z -> __result__.z DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__constants__.2 -> __lateral__.__lateral_2__.y DIRECT"));
}

// The alias list names the first column only; the second falls back to its 1-based position, col2.
TEST(ValuesSources, RowsAreLiteralsThatEndWithTheirQuery) {
  StatementRun run;
  run.run("SELECT v.a, v.col2 FROM (VALUES ROW(1, 'x'), ROW(2, 'y')) AS v(a)");
  // Every row feeds the output column.
  EXPECT_THAT(run.edges(), ElementsAre("__constants__.1 -> __result__.a DIRECT",
                                       "__constants__.2 -> __result__.a DIRECT",
                                       "__constants__.'x' -> __result__.col2 DIRECT",
                                       "__constants__.'y' -> __result__.col2 DIRECT"));
  // The row lists are kept only while the query that registered them runs, so none may be left for
  // a later one.
  EXPECT_FALSE(run.visitor().select_visitor().values_multi_row);
  EXPECT_EQ(run.graph.get_node_by_fqn("__constants__.'y'")->metadata.value("literal_type", ""),
            "string");
}

// Aliases go by position: x and y name the two arrays, and n the ordinality column that follows
// them.
TEST(UnnestSources, ArraysFeedTheirColumns) {
  StatementRun run("postgres");
  run.run(
      "SELECT u.x, u.n FROM UNNEST(ARRAY[1, 2], ARRAY[3]) WITH ORDINALITY AS u(x, y, n);"
      "SELECT * FROM UNNEST(ARRAY[5])");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(run.edges(), Contains("__constants__.ARRAY(1, 2) -> u.x TRANSFORM [ARRAY(1, 2)]"));
  EXPECT_THAT(run.edges(), Contains("__constants__.ARRAY(3) -> u.y TRANSFORM [ARRAY(3)]"));
  EXPECT_THAT(run.edges(), Contains("u.n -> __result__.n DIRECT"));
  // Without an alias the source is called unnest and its column is numbered from 0.
  EXPECT_THAT(run.edges(),
              Contains("__constants__.ARRAY(5) -> unnest.__unnest_0__ TRANSFORM [ARRAY(5)]"));
}

TEST(IntoTargets, ARoutineParameterTakesTheOutput) {
  StatementRun run;
  // The parameter is put into the graph by hand, since the statement declares none. The query
  // writes it as P_TOTAL, so the match must ignore case.
  run.graph.add_node({.type = NodeType::PARAMETER,
                      .name = "p_total",
                      .fqn = "sum_orders.p_total",
                      .parent_id = "sum_orders",
                      .direction = "OUT"});
  run.run("SELECT amount INTO P_TOTAL FROM orders");
  EXPECT_THAT(run.edges(), ElementsAre("orders.amount -> __result__.amount DIRECT",
                                       "__result__.amount -> sum_orders.p_total DIRECT"));
}

TEST(IntoTargets, FileVariablesAndNewTables) {
  StatementRun run;
  run.run(
      "SELECT a, b FROM t INTO OUTFILE '/tmp/out/x.csv';"
      "SELECT c FROM u INTO @v1, @v2;"
      "SELECT d FROM w INTO new_t");
  EXPECT_THAT(run.edges(), Contains("__result__.a -> /tmp/out/x.csv.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__result__.c -> __variables__.v1 DIRECT"));
  // The query has one output but two variables. The second variable gets a placeholder output
  // named by its position, _col2, which then feeds v2.
  EXPECT_THAT(run.edges(), Contains("__result__.c -> __result__._col2 DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__result__._col2 -> __variables__.v2 DIRECT"));
  // A new table is itself the result table, so the edge runs straight from w.d to new_t.d without
  // passing __result__.
  EXPECT_THAT(run.edges(), Contains("w.d -> new_t.d DIRECT"));
  const LineageNode* file = run.graph.get_node_by_fqn("/tmp/out/x.csv");
  ASSERT_NE(file, nullptr);
  // The file node keeps the full path as its qualified name and shows only the last path component
  // as its name.
  EXPECT_EQ(file->name, "x.csv");
  EXPECT_EQ(run.graph.get_node_by_fqn("new_t")->type, NodeType::TABLE);
}

TEST(ViewExpansion, ViewsResolveFromTheirDefinitions) {
  TableColumnsProvider provider(testing::Tables{{"t", {"a"}}},
                                testing::Views{{"v", "CREATE VIEW v AS SELECT a AS x FROM t"}});
  StatementRun run("mysql", &provider);
  run.run("SELECT x FROM v");
  EXPECT_THAT(run.edges(), Contains("t.a -> v.x DIRECT"));
  EXPECT_THAT(run.edges(), Contains("v.x -> __result__.x DIRECT"));
}

// The full edge list shows that the parentheses add no derived table of their own between t and v.
TEST(ViewExpansion, ADefinitionInParenthesesResolvesAsTheBareQuery) {
  TableColumnsProvider provider(testing::Tables{{"t", {"a"}}},
                                testing::Views{{"v", "CREATE VIEW v AS (SELECT a AS x FROM t)"}});
  StatementRun run("mysql", &provider);
  run.run("SELECT x FROM v");
  EXPECT_THAT(run.edges(), ElementsAre("t.a -> v.x DIRECT", "v.x -> __result__.x DIRECT"));
}

// v0 reads t; each v<i> reads v<i-1>, through a derived table.
std::map<std::string, std::string> view_chain(int length) {
  std::map<std::string, std::string> views{{"v0", "SELECT a FROM t"}};
  // The length counts v0, so view_chain(100) ends at v99.
  for (int i = 1; i < length; ++i) {
    views["v" + std::to_string(i)] =
        "SELECT a FROM (SELECT a FROM v" + std::to_string(i - 1) + ") s";
  }
  return views;
}

TEST(ViewExpansion, ChainsResolveUpToTheNestingLimit) {
  TableColumnsProvider shallow_views({}, view_chain(100));
  StatementRun shallow("mysql", &shallow_views);
  shallow.run("SELECT a FROM v99");
  EXPECT_THAT(shallow.warning_codes(), IsEmpty());
  EXPECT_THAT(shallow.edges(), Contains("t.a -> v0.a DIRECT"));
  EXPECT_THAT(shallow.edges(), Contains("v99.a -> __result__.a DIRECT"));

  // This chain goes far past the nesting limit. The failure must stay within its own statement, so
  // the query on u still resolves.
  TableColumnsProvider deep_views({}, view_chain(10'000));
  StatementRun deep("mysql", &deep_views);
  deep.run("SELECT a FROM v9999; SELECT b FROM u");
  EXPECT_THAT(deep.warning_codes(), ElementsAre("RESOLVE_ERROR"));
  // The views in progress and the depth must be unwound when the error leaves the nested calls;
  // leftovers would count against the statements that follow.
  EXPECT_TRUE(deep.context.resolving_views.empty());
  EXPECT_EQ(deep.context.statement_depth, 0);
  EXPECT_THAT(deep.edges(), Contains("u.b -> __result__.b DIRECT"));
}

// Each view reads the other, so expansion has to notice a view already being resolved. It ends
// without a warning, and the outer query keeps its edge.
TEST(ViewExpansion, ViewsReachingEachOtherStop) {
  TableColumnsProvider provider({}, testing::Views{{"p", "SELECT a FROM (SELECT a FROM q) s"},
                                                   {"q", "SELECT a FROM (SELECT a FROM p) s"}});
  StatementRun run("mysql", &provider);
  run.run("SELECT a FROM p");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(run.edges(), Contains("p.a -> __result__.a DIRECT"));
}

TEST(CollectTopLevel, LaterOperandsFirstAndNestedQueriesLeftOut) {
  sqlkit::ParseResult parsed =
      sqlkit::parse("SELECT 1 FROM t WHERE a = 1 AND b = 2 AND c IN (SELECT d FROM u)");
  const sqlkit::Expr* where = parsed.statements.front()->arg(sqlkit::key::where).node();
  std::vector<std::string> names;
  // The conditions nest to the left as ((a = 1 AND b = 2) AND c IN ...), so visiting later
  // operands first yields c, b, a. Column d sits in the nested query and is not reported.
  for (const sqlkit::Expr* column : collect_top_level(where, {sqlkit::exp::Column})) {
    names.emplace_back(column->name());
  }
  EXPECT_THAT(names, ElementsAre("c", "b", "a"));
  // A SELECT given as the root yields nothing, so callers pass a clause such as WHERE; a null root
  // gives an empty list as well.
  EXPECT_THAT(collect_top_level(parsed.statements.front(), {sqlkit::exp::Column}), IsEmpty());
  EXPECT_THAT(collect_top_level(nullptr, {sqlkit::exp::Column}), IsEmpty());
}

TEST(CollectTopLevel, DescendantsByIdentity) {
  sqlkit::ParseResult parsed = sqlkit::parse("SELECT a + 1 FROM t");
  const sqlkit::Expr* select = parsed.statements.front();
  const sqlkit::Expr* column = select->find(sqlkit::exp::Column);
  EXPECT_TRUE(is_descendant_of(*column, *select));
  // A node does not count as its own descendant.
  EXPECT_FALSE(is_descendant_of(*select, *select));
  // The same text parsed again gives equal but distinct nodes, and the test goes by identity, so
  // the column is not below the second tree.
  sqlkit::ParseResult again = sqlkit::parse("SELECT a + 1 FROM t");
  EXPECT_FALSE(is_descendant_of(*column, *again.statements.front()));
}

// A recursive body may name columns of its own CTE that the CTE does not output: such a column is
// merged into the output of its name, its edges moved over in the order they were made.
TEST(CteBodies, ColumnsNoOutputKeepsMoveTheirEdgesToTheOutputOfTheirName) {
  StatementRun run;
  // The recursive branch spells the column w.ID while the left branch outputs id, and it reads
  // w.other, which is no output of w.
  run.run(
      "WITH RECURSIVE w AS (SELECT id, name FROM t4 UNION ALL SELECT w.ID, w.other FROM w) "
      "SELECT id FROM w");
  // Branch columns pair by position, so other feeds w.name. The union draws the edges for id
  // before those for name, yet they are listed after them here, because they were moved onto w.ID.
  EXPECT_THAT(
      run.edges(),
      ElementsAre("t4.id -> __union_L_0001__.id DIRECT", "t4.name -> __union_L_0001__.name DIRECT",
                  "w.ID -> __union_R_0002__.ID DIRECT", "w.other -> __union_R_0002__.other DIRECT",
                  "__union_L_0001__.name -> w.name UNION", "__union_R_0002__.other -> w.name UNION",
                  "__union_L_0001__.id -> w.ID UNION", "__union_R_0002__.ID -> w.ID UNION",
                  "w.ID -> __result__.id DIRECT"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
