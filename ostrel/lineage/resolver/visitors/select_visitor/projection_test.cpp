// Select list projection, star expansion and the columns that join star outputs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/projection_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::ProjectionRun;
using testing::TableColumnsProvider;

// Names come in the order the graph lists the table's nodes, and nodes of other types are left
// out. Callers compare whole sequences, so that order is part of what they check.
std::vector<std::string> columns_of(const GraphBuilder& graph, const std::string& table) {
  std::vector<std::string> names;
  for (const LineageNode* node : graph.nodes_of_table(table)) {
    if (node->type == NodeType::COLUMN) names.push_back(node->name);
  }
  return names;
}

struct NamingCase {
  std::string sql;
  std::vector<std::string> outputs;
};

// Repeated names are counted without regard to case, but each output keeps its own spelling: in a,
// a, A the third item is the third of its name and becomes A_3, not a_3.
TEST(SelectList, OutputNamesAreCountedPerItem) {
  // Items with neither a name nor an alias, such as a + 1, get _col and a number starting at 1. An
  // alias replaces the column's own name.
  const std::vector<NamingCase> cases = {
      {"SELECT a, a, A FROM t", {"a", "a_2", "A_3"}},
      // The third item asks for a_2 itself and lands on the second item's column.
      {"SELECT a, a, a_2 FROM t", {"a", "a_2"}},
      {"SELECT a + 1, SUM(b), 1 FROM t", {"_col1", "_col2", "_col3"}},
      {"SELECT t.a AS x, b AS y FROM t", {"x", "y"}},
  };
  for (const NamingCase& c : cases) {
    // A new run for each case, since outputs of an earlier query would stay in the same graph and
    // join the list.
    ProjectionRun run;
    run.run(c.sql);
    EXPECT_THAT(columns_of(run.graph, "__result__"), ElementsAreArray(c.outputs)) << c.sql;
  }
}

TEST(SelectList, AutoNamedItemsAreUncertainAndCarryTheirTransformation) {
  ProjectionRun run;
  run.run("SELECT a + 1, a + 1 AS x, b AS c FROM t");
  // The first two items hold the same expression, and only the alias differs. That isolates the
  // effect of the name: the made-up _col1 has confidence 0.0, the written x has 1.0.
  const LineageNode* unnamed = run.graph.get_node_by_fqn("__result__._col1");
  const LineageNode* named = run.graph.get_node_by_fqn("__result__.x");
  const LineageNode* plain = run.graph.get_node_by_fqn("__result__.c");
  // Stops the test before the pointers are read if one of the outputs is missing.
  ASSERT_TRUE(unnamed && named && plain);
  EXPECT_EQ(unnamed->confidence, 0.0);
  EXPECT_EQ(named->confidence, 1.0);
  EXPECT_EQ(unnamed->metadata.value("transform_expr", ""), "a + 1");
  EXPECT_EQ(named->metadata.value("transform_expr", ""), "a + 1");
  // A bare column under a new name is no transformation, so the key must be absent, not just
  // empty.
  EXPECT_FALSE(plain->metadata.contains("transform_expr"));
}

TEST(SelectList, WindowCallsCarryTheirWholeText) {
  ProjectionRun run;
  run.run("SELECT SUM(x) OVER w AS s FROM t WINDOW w AS (PARTITION BY y)");
  const LineageNode* output = run.graph.get_node_by_fqn("__result__.s");
  ASSERT_NE(output, nullptr);
  // The window stays as the name w; the PARTITION BY from the WINDOW clause is not written into
  // the text.
  EXPECT_EQ(output->metadata.value("transform_expr", ""), "SUM(x) OVER w");
}

TEST(SelectList, EdgesTakeTheItemsPositionInCodePoints) {
  ProjectionRun run;
  run.run("SELECT 'é', total_amount AS renamed_total FROM t");
  // The literal gives the first edge and the column the second, which is why the last edge is the
  // one examined.
  ASSERT_EQ(run.lineage.edges.size(), 2u);
  const LineageEdge& column_edge = run.lineage.edges.back();
  EXPECT_EQ(column_edge.target_id, "__result__.renamed_total");
  // Counting from 0, the item starts at 12, after "SELECT 'é', ". The letter é takes two bytes in
  // UTF-8, so a byte count would give 13. The item has 29 characters, alias included, and so ends
  // at 41, one past its last character.
  EXPECT_EQ(column_edge.sql_start, 12);
  EXPECT_EQ(column_edge.sql_end, 41);
}

TEST(SelectList, MixingABareStarWarnsOnlyUnderMysql) {
  struct Case {
    std::string dialect;
    std::string sql;
    bool warns;
  };
  // The warning needs an unqualified star next to an item that is no star, on either side of it. A
  // qualified star with a column, or two stars together, stay silent, and so does postgres for the
  // same text that warns under mysql.
  const std::vector<Case> cases = {
      {"mysql", "SELECT *, a FROM t", true},        {"mysql", "SELECT a, *, b FROM t", true},
      {"mysql", "SELECT *, COUNT(*) FROM t", true}, {"mysql", "SELECT t.*, a FROM t", false},
      {"mysql", "SELECT *, t.* FROM t", false},     {"postgres", "SELECT *, a FROM t", false},
  };
  for (const Case& c : cases) {
    ProjectionRun run(c.dialect);
    run.run(c.sql);
    std::vector<std::string> codes;
    for (const ParseWarning& warning : run.lineage.warnings) codes.push_back(warning.code);
    if (c.warns) {
      // Exactly one warning is expected, even where items stand both before and after the star.
      EXPECT_THAT(codes, ElementsAre("INVALID_SYNTAX")) << c.sql;
    } else {
      EXPECT_THAT(codes, IsEmpty()) << c.dialect << ": " << c.sql;
    }
  }
}

// The variable hangs on the output, not on the source column, so the path is t.a to x to v.
TEST(SelectList, UserVariableAssignmentsAreFedByTheirOutput) {
  ProjectionRun run;
  run.run("SELECT @v := a AS x FROM t");
  EXPECT_THAT(run.edges(), Contains("t.a -> __result__.x DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__result__.x -> __variables__.v DIRECT"));
  // Offset 7 is where the item begins, right after "SELECT ". The edge into the variable carries
  // the same position as the edge into the output.
  for (const LineageEdge& edge : run.lineage.edges) EXPECT_EQ(edge.sql_start, 7);
}

TEST(SelectList, CteColumnListNamesOnlyTheCteBody) {
  ProjectionRun run;
  // The list c(x) renames a only where it leaves the CTE. The derived table s inside the body
  // keeps its own a, which gives the chain t.a, s.a, c.x, __result__.x.
  run.run("WITH c(x) AS (SELECT s.a FROM (SELECT a FROM t) s) SELECT x FROM c");
  EXPECT_THAT(run.edges(), Contains("t.a -> s.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("s.a -> c.x DIRECT"));
  EXPECT_THAT(run.edges(), Contains("c.x -> __result__.x DIRECT"));
}

TEST(StarExpansion, RegisteredColumnsThenCatalogueColumns) {
  // The run keeps only a pointer to the provider, so the provider is declared first and outlives
  // it.
  TableColumnsProvider provider(testing::Tables{{"u", {"id", "v"}}});
  ProjectionRun run("mysql", &provider);
  run.run("WITH c AS (SELECT id, a FROM t) SELECT * FROM c JOIN u ON c.id = u.id");
  // The columns of c come from its resolved body, those of u from the provider. Both tables have
  // an id, and the second one met is numbered id_2 while v stays free of a number.
  EXPECT_THAT(columns_of(run.graph, "__result__"), ElementsAre("id", "a", "id_2", "v"));
}

TEST(StarExpansion, EarlierItemsNumberTheStarsNames) {
  TableColumnsProvider provider(testing::Tables{{"t", {"id", "v"}}});
  ProjectionRun run("mysql", &provider);
  run.run("SELECT id, * FROM t");
  // The plain item takes the name id first, so the star's id has to move to id_2, although both
  // read the same t.id. The name v is still unused and stays.
  EXPECT_THAT(columns_of(run.graph, "__result__"), ElementsAre("id", "id_2", "v"));
  EXPECT_THAT(run.edges(), Contains("t.id -> __result__.id_2 DIRECT"));
}

TEST(StarExpansion, MergedJoinColumnsGiveOneOutput) {
  ProjectionRun run;
  // Run only for its side effect: the two CTE bodies leave the column nodes of a and b in the
  // graph, to be picked up below.
  run.run("WITH a AS (SELECT id, x FROM t), b AS (SELECT id, y FROM u) SELECT 1");
  // The join step records the merge: emulate USING (id) over the two CTE sources.
  Scope scope(&run.root());
  for (const std::string name : {"a", "b"}) {
    ColumnMap columns;
    for (LineageNode* node : run.graph.nodes_of_table(name)) {
      if (node->type == NodeType::COLUMN) columns.insert_or_assign(node->name, node);
    }
    // Each source gets its columns directly as a map of name to existing node, so the star can be
    // expanded without a provider.
    scope.register_table(TableSource::create(
        {.name = name, .columns = columns, .is_physical = false, .is_cte = true}));
  }
  // The key is the pair of left and right source name, and the value is the set of merged columns,
  // the same shape the join step of the test visitor writes.
  scope.join_merge()[{"a", "b"}] = {"id"};
  sqlkit::ParseResult parsed = sqlkit::parse("SELECT *");
  std::vector<LineageNode*> outputs = run.visitor().resolve_star_output(
      *parsed.statements[0]->expressions()[0], "*", scope, nullptr);
  std::vector<std::string> names;
  for (const LineageNode* node : outputs) names.push_back(node->name);
  // The merged id appears once, at the place of the left source; without the merge b's id would
  // need a name of its own.
  EXPECT_THAT(names, ElementsAre("id", "x", "y"));
  // Dropping the second id from the output list must not drop its lineage: b.id still feeds the
  // shared output.
  EXPECT_THAT(run.edges(), Contains("b.id -> __result__.id DIRECT"));
}

TEST(StarExpansion, DerivedTableListsOnlyItsOwnSources) {
  TableColumnsProvider provider(testing::Tables{{"orders", {"id", "total"}}, {"items", {"sku"}}});
  ProjectionRun run("mysql", &provider);
  // The inner star stands inside a join with orders. It must list items alone, so i gets sku but
  // neither id nor total.
  run.run("SELECT * FROM orders o JOIN (SELECT * FROM items) i ON o.id = i.sku");
  EXPECT_THAT(columns_of(run.graph, "i"), ElementsAre("sku"));
}

TEST(StarExpansion, UnlistableSourcesFallBackToTheirStarNodes) {
  ProjectionRun run;
  run.run("SELECT * FROM t");
  // There is no provider and the query names no column of t, so a single edge from star to star is
  // all the lineage there is.
  EXPECT_THAT(run.edges(), ElementsAre("t.* -> __result__.* DIRECT"));
}

TEST(StarExpansion, ViewsDeclaredInTheScriptGiveTheirColumns) {
  ProjectionRun run;
  // The view and its column are put in the graph before the query runs, and no provider knows
  // them.
  run.graph.add_node({.type = NodeType::VIEW, .name = "v", .fqn = "v", .table = "v"});
  run.graph.add_node(
      {.type = NodeType::COLUMN, .name = "k", .fqn = "v.k", .table = "v", .parent_id = "v"});
  run.run("SELECT * FROM v");
  // The exact match also shows that no star edge is added once the columns are known.
  EXPECT_THAT(run.edges(), ElementsAre("v.k -> __result__.k DIRECT"));
}

TEST(StarExpansion, ExternalFilesFeedTheStarNodeOnce) {
  ProjectionRun run;
  Scope scope(&run.root());
  scope.register_table(TableSource::create({.name = "ext", .external_location = "/data/x.csv"}));
  sqlkit::ParseResult parsed = sqlkit::parse("SELECT *");
  // The second pass repeats the first, and the exact list below proves that it adds no second copy
  // of either edge.
  for (int i = 0; i < 2; ++i) {
    run.visitor().resolve_star_output(*parsed.statements[0]->expressions()[0], "*", scope, nullptr);
  }
  EXPECT_THAT(run.edges(),
              ElementsAre("/data/x.csv -> ext.* DIRECT", "ext.* -> __result__.* DIRECT"));
}

TEST(WhereColumns, FilterColumnsOfAStarBecomeOutputs) {
  ProjectionRun run;
  LineageNode& status = run.graph.add_node({.type = NodeType::COLUMN,
                                            .name = "status",
                                            .fqn = "t.status",
                                            .table = "t",
                                            .parent_id = "t"});
  LineageNode& other = run.graph.add_node({.type = NodeType::COLUMN,
                                           .name = "status",
                                           .fqn = "u.status",
                                           .table = "u",
                                           .parent_id = "u"});
  LineageNode& literal =
      run.graph.add_node({.type = NodeType::LITERAL, .name = "'A'", .fqn = "__constants__.'A'"});
  LineageNode& star = run.graph.get_or_create_star_node("t", "t");
  // The status column comes twice with the same condition and must give one output. The column of
  // u has the same name but is another node, so it gets status_2.
  for (const LineageNode* source : {&status, &literal, &status, &other}) {
    run.graph.add_edge({.source_id = source->id,
                        .target_id = star.id,
                        .type = EdgeType::FILTER,
                        .condition = source == &other ? "b" : "a"});
  }
  // Called with the star that the FILTER edges point at and the table that is to receive the
  // outputs.
  run.visitor().inject_where_columns({&star}, "__result__");
  // A literal is no column of the output.
  EXPECT_THAT(columns_of(run.graph, "__result__"), ElementsAre("status", "status_2"));
  EXPECT_THAT(run.edges(), Contains("t.status -> __result__.status DIRECT"));
  EXPECT_THAT(run.edges(), Contains("u.status -> __result__.status_2 DIRECT"));
}

TEST(StarColumns, LaterColumnsOfAStarTableJoinTheResult) {
  ProjectionRun run;
  run.run("SELECT * FROM a");
  Scope scope(&run.root());
  // Both columns appear after the query was resolved, when the run has already settled for the
  // star edge alone.
  run.graph.add_node(
      {.type = NodeType::COLUMN, .name = "id", .fqn = "a.id", .table = "a", .parent_id = "a"});
  run.graph.add_node(
      {.type = NodeType::COLUMN, .name = "x", .fqn = "a.x", .table = "a", .parent_id = "a"});
  run.visitor().connect_star_columns(scope);
  std::vector<std::string> after_first = run.edges();
  // Connecting twice must change nothing: the second call has to recognise the outputs made by the
  // first instead of numbering new ones such as id_2.
  run.visitor().connect_star_columns(scope);
  EXPECT_THAT(run.edges(), ElementsAreArray(after_first));
  EXPECT_THAT(after_first, Contains("a.id -> __result__.id DIRECT"));
  EXPECT_THAT(after_first, Contains("a.x -> __result__.x DIRECT"));
  // The star edge stays beside the column edges, since the columns known so far need not be all of
  // them.
  EXPECT_THAT(after_first, Contains("a.* -> __result__.* DIRECT"));
}

TEST(StarColumns, FilterColumnsOfAStarQueryBecomeOutputs) {
  ProjectionRun run;
  run.run("SELECT * FROM t");
  // What the WHERE step leaves: the filtering column and its FILTER edge into the result's star.
  LineageNode& status = run.graph.add_node({.type = NodeType::COLUMN,
                                            .name = "status",
                                            .fqn = "t.status",
                                            .table = "t",
                                            .parent_id = "t"});
  // The FILTER edge ends at the result's star, whereas in the test of inject_where_columns it ends
  // at the star of the source table.
  run.graph.add_edge(
      {.source_id = status.id, .target_id = "__result__.*", .type = EdgeType::FILTER});
  Scope scope(&run.root());
  run.visitor().connect_star_columns(scope);
  // The column gains a DIRECT edge of its own and keeps its FILTER edge, so both roles remain
  // visible.
  EXPECT_THAT(run.edges(),
              ElementsAre("t.* -> __result__.* DIRECT", "t.status -> __result__.* FILTER",
                          "t.status -> __result__.status DIRECT"));
}

TEST(StarColumns, SameNamedColumnsOfTwoStarTablesAreNumberedUnlessMerged) {
  // The same graph is built twice and only the join merge differs, so the merge alone decides
  // between id_2 and a shared id.
  for (bool merged : {false, true}) {
    ProjectionRun run;
    LineageNode& result_star = run.graph.add_node({.type = NodeType::COLUMN,
                                                   .name = "*",
                                                   .fqn = "__result__.*",
                                                   .table = "__result__",
                                                   .parent_id = "__result__"});
    for (const std::string table : {"a", "b"}) {
      LineageNode& star = run.graph.get_or_create_star_node(table, table);
      run.graph.add_edge({.source_id = star.id, .target_id = result_star.id});
    }
    // The columns are added only after both star edges exist, so connect_star_columns has to find
    // them through those edges.
    for (const std::string table : {"a", "b"}) {
      run.graph.add_node({.type = NodeType::COLUMN,
                          .name = "id",
                          .fqn = table + ".id",
                          .table = table,
                          .parent_id = table});
    }
    Scope scope(&run.root());
    if (merged) scope.join_merge()[{"a", "b"}] = {"id"};
    run.visitor().connect_star_columns(scope);
    EXPECT_THAT(run.edges(), Contains("a.id -> __result__.id DIRECT"));
    EXPECT_THAT(run.edges(), Contains(merged ? "b.id -> __result__.id DIRECT"
                                             : "b.id -> __result__.id_2 DIRECT"));
  }
}

// Starting from b.x alone, the walk must go down two levels: it makes a.x as the source of b.x,
// then t.x as the source of a.x. Neither node exists beforehand.
TEST(StarColumns, ColumnsReadThroughCtesAreTracedToTheTableBeneath) {
  ProjectionRun run;
  // b reads a, a reads t, each through its star; b.x has no source of its own.
  for (const auto& [from, to] :
       std::vector<std::pair<std::string, std::string>>{{"t", "a"}, {"a", "b"}}) {
    LineageNode& source = run.graph.get_or_create_star_node(from, from);
    LineageNode& target = run.graph.get_or_create_star_node(to, to);
    run.graph.add_edge({.source_id = source.id, .target_id = target.id});
  }
  run.graph.add_node(
      {.type = NodeType::COLUMN, .name = "x", .fqn = "b.x", .table = "b", .parent_id = "b"});
  Scope scope(&run.root());
  // Only a and b are registered, as CTEs that the query does not reference directly; t is known
  // from its star node alone.
  for (const std::string name : {"a", "b"}) {
    scope.register_table(TableSource::create(
        {.name = name, .is_physical = false, .is_cte = true, .is_direct_reference = false}));
  }
  run.visitor().connect_star_columns(scope);
  EXPECT_THAT(run.edges(), Contains("a.x -> b.x DIRECT"));
  EXPECT_THAT(run.edges(), Contains("t.x -> a.x DIRECT"));
}

// From __subq_p__.x the walk reaches __subq_q__.x, whose star leads back to __subq_p__. It must
// stop there and say so, not go round again.
TEST(StarColumns, AStarWalkThatComesBackToATableEndsWithAWarning) {
  ProjectionRun run;
  // Each derived table's star feeds the other's: a column of one is one of the other's too.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"__subq_p__", "__subq_q__"}, {"__subq_q__", "__subq_p__"}}) {
    LineageNode& source = run.graph.get_or_create_star_node(from, from);
    LineageNode& target = run.graph.get_or_create_star_node(to, to);
    run.graph.add_edge({.source_id = source.id, .target_id = target.id});
  }
  run.graph.add_node({.type = NodeType::COLUMN,
                      .name = "x",
                      .fqn = "__subq_p__.x",
                      .table = "__subq_p__",
                      .parent_id = "__subq_p__"});
  Scope scope(&run.root());
  run.visitor().connect_star_columns(scope);
  EXPECT_THAT(run.edges(), Contains("__subq_p__.x -> __subq_q__.x DIRECT"));
  std::vector<std::string> cycles;
  for (const ParseWarning& warning : run.graph.graph().warnings) {
    if (warning.code == "STAR_CYCLE") cycles.push_back(warning.message);
  }
  // An exact match: the loop is reported once, naming the table where the walk stood and the one
  // it came back to.
  EXPECT_THAT(cycles, ElementsAre("Star columns of '__subq_q__' come back to '__subq_p__': the "
                                  "star walk of this statement stops there"));
  // A second round would have brought x back into __subq_p__, where the name is taken, and
  // numbered it x_2.
  EXPECT_FALSE(run.graph.has_node("__subq_p__.x_2"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
