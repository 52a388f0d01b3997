// The join chain: a multi-table FROM feeds its result through one chain table per joined source.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/projection_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::ProjectionRun;
using testing::TableColumnsProvider;

// Every live edge has an id of its own, and that id is the one its ends and texts give.
void expect_sound_edge_ids(ProjectionRun& run) {
  // The ids are compared once settle_edge_ids has run, so the loop reads them in their settled
  // form.
  run.graph.settle_edge_ids();
  std::set<std::string> ids;
  for (const LineageEdge& edge : run.lineage.edges) {
    // Removed edges can still sit in the list, and one of them could otherwise count as a second
    // edge with the id of a live one.
    if (run.graph.is_removed(edge)) continue;
    EXPECT_TRUE(ids.insert(edge.id).second) << "two edges of id " << edge.id;
    // The rebuilt edge gets the two ends, the type and the two texts but no SQL position and no
    // metadata, so an id that took those in would not match here.
    LineageEdge rebuilt = LineageEdge::create({.source_id = edge.source_id,
                                               .target_id = edge.target_id,
                                               .type = edge.type,
                                               .transform_expr = edge.transform_expr,
                                               .condition = edge.condition});
    EXPECT_EQ(edge.id, rebuilt.id) << edge.source_id << " -> " << edge.target_id;
  }
}

// Gives one text per edge, such as "t1.a DIRECT", in the order edges_to lists them. The callers
// match with ElementsAre, which fails on an extra edge or another order as well as on an absent
// one.
std::vector<std::string> edges_into(const ProjectionRun& run, const std::string& target) {
  std::vector<std::string> sources;
  for (const LineageEdge* edge : run.graph.edges_to(target)) {
    sources.push_back(edge->source_id + " " + std::string(to_string(edge->type)));
  }
  // A target with no incoming edges gives an empty list.
  return sources;
}

TEST(JoinChain, TwoTablesMeetInOneChainTable) {
  ProjectionRun run;
  // The query reads orders.id and customers.name, while the ON clause adds orders.customer_id and
  // customers.id. That makes four sources to place in one chain table, two of them called id.
  run.run("SELECT o.id, c.name FROM orders o JOIN customers c ON o.customer_id = c.id");
  std::vector<std::string> edges = run.edges();
  // A selected column is reached in two hops, source to chain and chain to result, and both are
  // checked, since a chain column that nothing reads would pass the first check alone.
  EXPECT_THAT(edges, Contains("orders.id -> __join_0__.id DIRECT"));
  EXPECT_THAT(edges, Contains("__join_0__.id -> __result__.id DIRECT"));
  EXPECT_THAT(edges, Contains("customers.name -> __join_0__.name DIRECT"));
  EXPECT_THAT(edges, Contains("__join_0__.name -> __result__.name DIRECT"));
  EXPECT_THAT(edges, Contains("orders.customer_id -> customers.id JOIN"));
  // The JOIN ends get chain columns; the second id is numbered.
  EXPECT_THAT(edges, Contains("orders.customer_id -> __join_0__.customer_id DIRECT"));
  // orders.id has taken the name id, and numbering starts at 2, so customers.id becomes id_2.
  EXPECT_THAT(edges, Contains("customers.id -> __join_0__.id_2 DIRECT"));
  // Routing replaces the direct edge. If it stayed beside the route, the result would show the
  // same source twice, once past the chain.
  EXPECT_THAT(edges, Not(Contains("orders.id -> __result__.id DIRECT")));
  EXPECT_THAT(edges, Not(Contains("customers.name -> __result__.name DIRECT")));
  expect_sound_edge_ids(run);
}

TEST(JoinChain, ManyTablesJoinPairwiseInFromOrder) {
  ProjectionRun run;
  // t1 and t2 meet in __join_0__, then that table and t3 meet in __join_1__. So t1.a takes the
  // path t1.a, __join_0__.a, __join_1__.a, __result__.a, while t3.c enters at the second step and
  // skips the first.
  run.run("SELECT t1.a, t3.c FROM t1 JOIN t2 ON t1.id = t2.id JOIN t3 ON t2.k = t3.k");
  EXPECT_THAT(edges_into(run, "__result__.a"), ElementsAre("__join_1__.a DIRECT"));
  EXPECT_THAT(edges_into(run, "__result__.c"), ElementsAre("__join_1__.c DIRECT"));
  EXPECT_THAT(edges_into(run, "__join_1__.a"), ElementsAre("__join_0__.a DIRECT"));
  EXPECT_THAT(edges_into(run, "__join_0__.a"), ElementsAre("t1.a DIRECT"));
  EXPECT_THAT(edges_into(run, "__join_1__.c"), ElementsAre("t3.c DIRECT"));
  // Three sources make two steps, numbered 0 and 1, so a table numbered 2 would mean a step too
  // many.
  EXPECT_EQ(run.graph.get_node_by_fqn("__join_2__"), nullptr);
  expect_sound_edge_ids(run);
}

TEST(JoinChain, OneSourceBuildsNoChain) {
  // The second query gives its one table an alias, which must not count as another source.
  for (const std::string sql : {"SELECT a FROM t", "SELECT x.a FROM t x"}) {
    ProjectionRun run;
    run.run(sql);
    EXPECT_EQ(run.graph.get_node_by_fqn("__join_0__"), nullptr) << sql;
    // The counter stays at zero too: a query without a chain must not use up a number that the
    // next chain would get.
    EXPECT_EQ(run.context.join_counter, 0u);
  }
}

TEST(JoinChain, ChainNumbersAreRunWide) {
  ProjectionRun run;
  run.run("SELECT a.x FROM a JOIN b ON a.id = b.id");
  // The second statement gets a new visitor but works on the same graph and context. Its chain is
  // still numbered 1, so the count does not start again with the visitor; a second __join_0__
  // would mix the columns of both statements.
  run.use_fresh_visitor();
  run.run("SELECT c.y FROM c JOIN d ON c.id = d.id");
  EXPECT_THAT(edges_into(run, "__result__.x"), ElementsAre("__join_0__.x DIRECT"));
  EXPECT_THAT(edges_into(run, "__result__.y"), ElementsAre("__join_1__.y DIRECT"));
  // Nothing of the first statement's tables reaches the second chain table.
  for (const LineageNode* column : run.graph.nodes_of_table("__join_1__")) {
    for (const LineageEdge* edge : run.graph.edges_to(column->id)) {
      EXPECT_THAT(edge->source_id, Not(::testing::StartsWith("a.")));
      EXPECT_THAT(edge->source_id, Not(::testing::StartsWith("b.")));
    }
  }
}

TEST(JoinChain, RoutedEdgesKeepTheirPlaceInTheSql) {
  ProjectionRun run;
  run.run("SELECT o.total_amount AS amount FROM orders o JOIN customers c ON o.cid = c.id");
  const std::vector<LineageEdge*> routed = run.graph.edges_to("__result__.amount");
  ASSERT_EQ(routed.size(), 1u);
  // The chain column takes the output alias, amount, and not the source's own name, total_amount.
  EXPECT_EQ(routed.front()->source_id, "__join_0__.amount");
  // The span covers "o.total_amount AS amount". "SELECT " is 7 characters long, so the span starts
  // at offset 7, and its 24 characters put the end at 31, one past the last.
  EXPECT_EQ(routed.front()->sql_start, 7);
  EXPECT_EQ(routed.front()->sql_end, 31);
}

// A scope over t1 and t2, and the columns t1.a and __result__.a for an edge between them.
void add_two_tables_and_result_column(ProjectionRun& run, Scope& scope) {
  // The order of registration stands in for the FROM order: t1 comes first and t2 joins it.
  for (const std::string table : {"t1", "t2"}) {
    scope.register_table(TableSource::create({.name = table}));
  }
  // No SQL is run by the tests that use this helper, so the columns are put into the graph by hand
  // before an edge can name them.
  run.graph.add_node(
      {.type = NodeType::COLUMN, .name = "a", .fqn = "t1.a", .table = "t1", .parent_id = "t1"});
  run.graph.add_node({.type = NodeType::COLUMN,
                      .name = "a",
                      .fqn = "__result__.a",
                      .table = "__result__",
                      .parent_id = "__result__"});
}

TEST(JoinChain, RoutedEdgesKeepTheFactsOfTheEdgeTheyReplace) {
  ProjectionRun run;
  Scope scope(&run.root());
  add_two_tables_and_result_column(run, scope);
  // The positions 3 and 9 and the statement type come from no query text, so the route can have
  // them from this edge alone.
  run.graph.add_edge({.source_id = "t1.a",
                      .target_id = "__result__.a",
                      .sql_start = 3,
                      .sql_end = 9,
                      .metadata = Json{{"statement_type", "INSERT"}}});
  // The chain is inserted by a direct call on the hand-made scope, which leaves the edge above as
  // the one thing to route.
  run.visitor().insert_join_chain(scope);
  const std::vector<LineageEdge*> routed = run.graph.edges_to("__result__.a");
  ASSERT_EQ(routed.size(), 1u);
  EXPECT_EQ(routed.front()->source_id, "__join_0__.a");
  EXPECT_EQ(routed.front()->sql_start, 3);
  EXPECT_EQ(routed.front()->sql_end, 9);
  EXPECT_EQ(routed.front()->metadata.value("statement_type", ""), "INSERT");
}

// An edge made without facts of its own carries those of the statement it was made in; its
// route carries the same, whether the statement's facts are still those or changed since.
TEST(JoinChain, RoutedEdgesKeepTheStatementFactsOfTheEdgeTheyReplace) {
  const Json select_facts = Json{{"statement_type", "SELECT"}};
  const Json branch_facts = Json{{"control_flow", "IF"}, {"branch_condition", "x > 1"}};
  struct Case {
    Json statement_at_chain;
    Json branch_at_chain;
  };
  // In the first case the statement and branch facts are the same when the chain is built as when
  // the edge was made. In the second the statement type has changed to UPDATE and the branch facts
  // are empty, so a route that took the current facts would differ.
  for (const Case& test : {Case{select_facts, branch_facts},
                           Case{Json{{"statement_type", "UPDATE"}}, Json::object()}}) {
    ProjectionRun run;
    Scope scope(&run.root());
    run.graph.statement_meta = select_facts;
    run.graph.branch_meta = branch_facts;
    add_two_tables_and_result_column(run, scope);
    // The facts are copied out as Json before the chain is inserted, because the edge they belong
    // to is replaced by that call.
    const Json replaced_facts =
        run.graph.add_edge({.source_id = "t1.a", .target_id = "__result__.a"}).metadata.json();
    run.graph.statement_meta = test.statement_at_chain;
    run.graph.branch_meta = test.branch_at_chain;
    run.visitor().insert_join_chain(scope);
    const std::vector<LineageEdge*> routed = run.graph.edges_to("__result__.a");
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed.front()->source_id, "__join_0__.a");
    EXPECT_EQ(routed.front()->metadata.dump(), replaced_facts.dump())
        << test.statement_at_chain.dump();
    // The edge that places t1.a into the chain is new and replaces nothing, so it carries the
    // facts in force when the chain is built: SELECT in the first case and UPDATE in the second.
    const std::vector<LineageEdge*> placed = run.graph.edges_to("__join_0__.a");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed.front()->metadata.value("statement_type", ""),
              test.statement_at_chain.value("statement_type", ""));
  }
}

TEST(JoinChain, NumberedNamesSkipEveryNameTakenWhateverItsCase) {
  ProjectionRun run;
  // Both x_2 and x_3 are real column names here, so a numbered name can clash with a column that
  // has it by right, and t3.X differs from x in case alone.
  run.run("SELECT t1.x, t2.x_2, t3.x_3 FROM t1 JOIN t2 ON t1.x = t2.x JOIN t3 ON t3.X = t1.x");
  EXPECT_THAT(edges_into(run, "__join_0__.x_2"), ElementsAre("t2.x_2 DIRECT"));
  // t2.x asks for x, which t1.x has, then for x_2, which t2.x_2 has, and so ends at x_3.
  EXPECT_THAT(edges_into(run, "__join_0__.x_3"), ElementsAre("t2.x DIRECT"));
  EXPECT_THAT(edges_into(run, "__join_1__.x_3"), ElementsAre("t3.x_3 DIRECT"));
  // Clashes are judged on lowered names: X meets x, X_2 meets x_2 and X_3 meets x_3, which leaves
  // X_4. The name itself keeps the source's capital.
  EXPECT_THAT(edges_into(run, "__join_1__.X_4"), ElementsAre("t3.X DIRECT"));
}

TEST(JoinChain, AChainTableTheGraphHeldBeforeIsReadFromTheGraph) {
  // The script wrote into a table named like the step's chain table: t1.c feeds its column c.
  ProjectionRun run;
  Scope scope(&run.root());
  for (const std::string table : {"t1", "t2"}) {
    scope.register_table(TableSource::create({.name = table}));
  }
  for (const std::string fqn : {"t1.id", "t1.c", "t2.c", "__join_0__.c"}) {
    // The split is at the last dot, so "__join_0__.c" gives the table __join_0__ and the column c.
    const std::string table = fqn.substr(0, fqn.rfind('.'));
    run.graph.add_node({.type = NodeType::COLUMN,
                        .name = fqn.substr(fqn.rfind('.') + 1),
                        .fqn = fqn,
                        .table = table,
                        .parent_id = table});
  }
  // This edge gives no type and is expected below as DIRECT, the kind that counts as feeding a
  // chain table.
  run.graph.add_edge({.source_id = "t1.c", .target_id = "__join_0__.c"});
  // The JOIN edge makes t1.id and t2.c the ends of the join, so both need a column in the chain
  // even though no result column reads them.
  run.graph.add_edge({.source_id = "t1.id", .target_id = "t2.c", .type = EdgeType::JOIN});
  run.visitor().insert_join_chain(scope);
  // t1.c feeds the chain table already, so it is not carried again under a name of its own,
  // and the join's t2.c takes the column c that name leaves free.
  EXPECT_THAT(edges_into(run, "__join_0__.id"), ElementsAre("t1.id DIRECT"));
  // The script's own edge was made first and is listed first. Had t1.c been placed again it would
  // have claimed c, and t2.c would have gone to c_2.
  EXPECT_THAT(edges_into(run, "__join_0__.c"), ElementsAre("t1.c DIRECT", "t2.c DIRECT"));
  EXPECT_EQ(run.graph.get_node_by_fqn("__join_0__.c_2"), nullptr);
}

TEST(JoinChain, SelectingOneColumnTwiceSharesItsChainColumn) {
  ProjectionRun run;
  // The first output places t1.x under its alias p. A source is placed once per step, so the
  // second output finds it there and reads p instead of adding a column q.
  run.run("SELECT t1.x AS p, t1.x AS q FROM t1 JOIN t2 ON t1.id = t2.id");
  EXPECT_THAT(edges_into(run, "__result__.p"), ElementsAre("__join_0__.p DIRECT"));
  EXPECT_THAT(edges_into(run, "__result__.q"), ElementsAre("__join_0__.p DIRECT"));
  EXPECT_EQ(run.graph.get_node_by_fqn("__join_0__.q"), nullptr);
}

TEST(JoinChain, TransformedEdgesStartAtTheChain) {
  ProjectionRun run;
  run.run("SELECT t1.a + t2.b AS total FROM t1 JOIN t2 ON t1.id = t2.id");
  // The sources of an expression keep their own names a and b in the chain; the alias total names
  // the computed value and not either input.
  EXPECT_THAT(edges_into(run, "__result__.total"),
              ElementsAre("__join_0__.a TRANSFORM", "__join_0__.b TRANSFORM"));
  for (const LineageEdge* edge : run.graph.edges_to("__result__.total")) {
    // The expression stays as the query wrote it, with t1 and t2, although both edges now start at
    // the chain table.
    EXPECT_EQ(edge->transform_expr, "t1.a + t2.b");
  }
  expect_sound_edge_ids(run);
}

TEST(JoinChain, MergedColumnsShareOneChainColumnAndOneEdge) {
  ProjectionRun run;
  // USING makes id a merged column. t1.id takes the name id, and when t2.id finds it taken it
  // shares that column where a plain ON join would number it id_2.
  run.run("SELECT COALESCE(t1.id, t2.id) AS k FROM t1 JOIN t2 USING (id)");
  EXPECT_THAT(edges_into(run, "__join_0__.id"), ElementsAre("t1.id DIRECT", "t2.id DIRECT"));
  EXPECT_EQ(run.graph.get_node_by_fqn("__join_0__.id_2"), nullptr);
  // Both transformed edges land on one chain column: the second is dropped, not doubled.
  EXPECT_THAT(edges_into(run, "__result__.k"), ElementsAre("__join_0__.id TRANSFORM"));
  expect_sound_edge_ids(run);
}

TEST(JoinChain, StarOutputsRouteThroughChainStarColumns) {
  ProjectionRun run;
  run.run("SELECT * FROM t1 JOIN t2 ON t1.id = t2.id");
  std::vector<std::string> edges = run.edges();
  // A star column is named after its table with an underscore in the chain, t1_*, so the stars of
  // t1 and t2 stay apart there. The result column keeps the dotted form t1.*.
  EXPECT_THAT(edges, Contains("t1.* -> __join_0__.t1_* DIRECT"));
  EXPECT_THAT(edges, Contains("__join_0__.t1_* -> __result__.t1.* DIRECT"));
  EXPECT_THAT(edges, Contains("t2.* -> __join_0__.t2_* DIRECT"));
  EXPECT_THAT(edges, Contains("__join_0__.t2_* -> __result__.t2.* DIRECT"));
  EXPECT_THAT(edges, Not(Contains("t1.* -> __result__.t1.* DIRECT")));
  expect_sound_edge_ids(run);
}

TEST(JoinChain, StarColumnsFollowTheChainToItsEnd) {
  ProjectionRun run;
  run.run("SELECT * FROM t1 JOIN t2 ON t1.id = t2.id JOIN t3 ON t2.id = t3.id");
  // The star of t1 passes through both steps under the one name t1_*, while that of t3 enters at
  // the second step.
  EXPECT_THAT(edges_into(run, "__result__.t1.*"), ElementsAre("__join_1__.t1_* DIRECT"));
  EXPECT_THAT(edges_into(run, "__join_1__.t1_*"), ElementsAre("__join_0__.t1_* DIRECT"));
  EXPECT_THAT(edges_into(run, "__join_0__.t1_*"), ElementsAre("t1.* DIRECT"));
  EXPECT_THAT(edges_into(run, "__result__.t3.*"), ElementsAre("__join_1__.t3_* DIRECT"));
  expect_sound_edge_ids(run);
}

TEST(JoinChain, ColumnsOfTablesDeclaredInTheScriptJoinTheChain) {
  ProjectionRun run;
  // The _from_ddl mark on the table node is what sets t2 apart from t9 below, which gets a column
  // but no such table node.
  run.graph.add_node({.type = NodeType::TABLE,
                      .name = "t2",
                      .fqn = "t2",
                      .table = "t2",
                      .metadata = Json{{"_from_ddl", true}}});
  run.graph.add_node(
      {.type = NodeType::COLUMN, .name = "k", .fqn = "t2.k", .table = "t2", .parent_id = "t2"});
  run.graph.add_node(
      {.type = NodeType::COLUMN, .name = "q", .fqn = "t9.q", .table = "t9", .parent_id = "t9"});
  run.run("SELECT t1.a FROM t1 JOIN t2 ON t1.id = t2.id JOIN t9 ON t1.id = t9.id");
  // The query never reads t2.k; it is in the chain because the columns of a declared table are
  // carried along whole.
  EXPECT_THAT(edges_into(run, "__join_0__.k"), ElementsAre("t2.k DIRECT"));
  // A table no DDL declared adds only what the query reads.
  EXPECT_EQ(run.graph.get_node_by_fqn("__join_1__.q"), nullptr);
}

TEST(JoinChain, CatalogueColumnsOfJoinedTablesJoinTheChain) {
  // The query reads k but not v, so v can reach the chain only through the column list this
  // provider gives for t2.
  TableColumnsProvider provider(testing::Tables{{"t2", {"k", "v"}}});
  ProjectionRun run("mysql", &provider);
  run.run("SELECT t1.a FROM t1 JOIN t2 ON t1.id = t2.k");
  EXPECT_NE(run.graph.get_node_by_fqn("__join_0__.k"), nullptr);
  EXPECT_NE(run.graph.get_node_by_fqn("__join_0__.v"), nullptr);
}

TEST(JoinChain, EdgesFromOutsideTheJoinStayDirect) {
  ProjectionRun run;
  run.run("SELECT 1 AS one, t1.a FROM t1 JOIN t2 ON t1.id = t2.id");
  // The constant's source lies in __constants__, which is no table of the FROM clause, so its edge
  // keeps its start while t1.a in the same query is routed.
  EXPECT_THAT(edges_into(run, "__result__.one"), ElementsAre("__constants__.1 DIRECT"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
