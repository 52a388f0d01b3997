/*
 * Builds small lineage graphs by hand, runs finish_graph over them and checks which nodes, edges
 * and relations it rewrites, adds, drops or leaves alone. Nodes and edges go in through
 * run.builder, while relations and graph metadata are written straight into run.graph before the
 * call. The AST stays empty in each test, so the results come from the graph alone. Most cases
 * share a fixture; the trigger case sets up its own state. Many cases pair an element that must
 * change with a near twin that must not.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/resolver/run/graph_access.hpp"
#include "ostrel/lineage/resolver/run/run_test_util.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::count_edges;
using testing::edge_between;
using ::testing::ElementsAre;

// GoogleTest constructs a new fixture object for each TEST_F, so no nodes, edges or warnings carry
// over between cases.
class GraphFinishing : public ::testing::Test {
 protected:
  // Uses the table name as both table and parent_id and joins it to the name for the fqn:
  // column("t", "x") gives "t.x". It adds no TABLE node, and the placeholder columns are told from
  // real ones by a confidence of 0.0.
  LineageNode& column(std::string table, std::string name, double confidence = 1.0) {
    return run.builder.add_node({.type = NodeType::COLUMN,
                                 .name = name,
                                 .fqn = table + "." + name,
                                 .table = table,
                                 .confidence = confidence,
                                 .parent_id = table});
  }
  // The ends are plain ids; ends such as "s.a" or "v.k" are used without the test adding a node
  // for them.
  LineageEdge& edge(std::string source, std::string target, EdgeType type = EdgeType::DIRECT) {
    return run.builder.add_edge({.source_id = source, .target_id = target, .type = type});
  }
  void finish() { finish_graph(run, ast); }
  // Compares the fqn exactly, case included, so "NEW" and "new" are different nodes here.
  bool has_node(std::string_view fqn) const {
    for (const LineageNode& node : run.graph.nodes) {
      if (node.fqn == fqn) return true;
    }
    return false;
  }

  parser::NormalizedAST ast;
  RunState run;
};

TEST_F(GraphFinishing, PlaceholdersMergeIntoTheRealColumnOfTheirNumberKeepingEdgeIds) {
  for (const char* name : {"x", "y", "z"}) column("t", name);
  // Added out of numeric order on purpose of the check: _col1 must find x and _col2 must find y by
  // their number, not by the order in which the placeholders appear.
  for (const char* name : {"_col10", "_col2", "_col1"}) column("t", name, 0.0);
  column("u", "a");
  // This form counts from zero, so __col_0__ means the first column, u.a, while _col1 above also
  // means a first column. The 5 in the next placeholder would need a sixth column, and u has one
  // real column.
  column("u", "__col_0__", 0.0);
  column("u", "__col_5__", 0.0);
  edge("s.a", "t._col1");
  // The id the edge had before it moved: the one of its old ends.
  const std::string id_of_first =
      LineageEdge::create({.source_id = "s.a", .target_id = "t._col1"}).id;
  edge("s.b", "t._col2");
  edge("s.c", "t._col10");
  edge("u.__col_0__", "v.k");
  edge("u.__col_5__", "v.m");

  finish();
  const LineageEdge* moved = edge_between(run.graph, "s.a", "t.x");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->id, id_of_first);
  EXPECT_NE(edge_between(run.graph, "s.b", "t.y"), nullptr);
  // No tenth column: that placeholder stays with its edge.
  EXPECT_NE(edge_between(run.graph, "s.c", "t._col10"), nullptr);
  EXPECT_TRUE(has_node("t._col10"));
  EXPECT_FALSE(has_node("t._col1"));
  EXPECT_FALSE(has_node("t._col2"));
  EXPECT_NE(edge_between(run.graph, "u.a", "v.k"), nullptr);
  EXPECT_TRUE(has_node("u.__col_5__"));
}

TEST_F(GraphFinishing, ColumnsOfSyntheticTablesAndTablesWithoutRealColumnsStay) {
  column("__result__", "a");
  // A real column stands beside this placeholder, so in an ordinary table it would merge into "a";
  // the synthetic table name is what keeps it.
  column("__result__", "_col1", 0.0);
  column("only_placeholders", "_col1", 0.0);
  finish();
  EXPECT_TRUE(has_node("__result__._col1"));
  EXPECT_TRUE(has_node("only_placeholders._col1"));
}

TEST_F(GraphFinishing, ForeignKeysToABareTableTakeItsFirstPrimaryKeyColumn) {
  LineageNode& key = column("orders", "id");
  key.is_primary_key = true;
  // With two primary key columns the first one added has to win: the relation must end at
  // orders.id, not orders.id2.
  column("orders", "id2").is_primary_key = true;
  LineageNode& referencing = column("items", "order_id");
  // The same reference is held twice, here in the column's metadata and below as a relation. Both
  // name the bare table and both must be completed with the key column.
  referencing.metadata["references"] = {
      {"table", "orders"}, {"column", nullptr}, {"fqn", "orders"}};
  run.graph.relations.push_back(
      Relation::create({.source_id = "items.order_id", .target_id = "orders"}));
  // The control case: nothing in the graph gives other.t a primary key, so its target must come
  // through unchanged.
  run.graph.relations.push_back(Relation::create({.source_id = "items.x", .target_id = "other.t"}));
  // Taken before finishing, as the relation is rewritten in place: its target changes from
  // "orders" to "orders.id" while the id must remain.
  std::string relation_id = run.graph.relations[0].id;
  finish();
  EXPECT_EQ(run.graph.relations[0].target_id, "orders.id");
  EXPECT_EQ(run.graph.relations[0].id, relation_id);
  EXPECT_EQ(run.graph.relations[1].target_id, "other.t");
  const LineageNode* source = run.graph.get_node_by_fqn("items.order_id");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->metadata["references"]["column"], "id");
  EXPECT_EQ(source->metadata["references"]["fqn"], "orders.id");
}

TEST_F(GraphFinishing, RecordColumnsOfAFunctionFeedItsReturnNodeAndTheRecordGoes) {
  run.builder.add_node({.type = NodeType::FUNCTION, .name = "f", .fqn = "f", .table = "f"});
  run.builder.add_node(
      {.type = NodeType::PARAMETER, .name = "__return__", .fqn = "f.__return__", .table = "f"});
  run.builder.add_node(
      {.type = NodeType::COLUMN, .name = "new", .fqn = "f.new", .table = "f", .parent_id = "f"});
  column("NEW", "a");
  column("NEW", "b");
  // An edge leaving the record node, there to show that it disappears together with f.new.
  edge("f.new", "t.x");
  // NEW.a already feeds the return node, so finishing must add an edge for NEW.b only and must not
  // double this one.
  edge("NEW.a", "f.__return__");
  // A record under a procedure is left alone.
  run.builder.add_node({.type = NodeType::PROCEDURE, .name = "p", .fqn = "p", .table = "p"});
  run.builder.add_node(
      {.type = NodeType::COLUMN, .name = "old", .fqn = "p.old", .table = "p", .parent_id = "p"});

  finish();
  EXPECT_EQ(count_edges(run.graph, "NEW.a", "f.__return__"), 1);
  const LineageEdge* added = edge_between(run.graph, "NEW.b", "f.__return__");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->metadata["subprogram"], "f");
  EXPECT_FALSE(has_node("f.new"));
  EXPECT_EQ(edge_between(run.graph, "f.new", "t.x"), nullptr);
  EXPECT_TRUE(has_node("p.old"));
}

TEST_F(GraphFinishing, OnlyBuiltInVariablesWithoutEdgesAreDropped) {
  for (const char* name : {"used", "unused"}) {
    // Both variables carry the builtin mark; only "used" gets an edge below. "mine" has neither
    // mark nor edge, which shows that a missing edge alone does not drop a variable.
    run.builder.add_node({.type = NodeType::VARIABLE,
                          .name = name,
                          .fqn = std::string("__variables__.") + name,
                          .metadata = {{"builtin", true}}});
  }
  run.builder.add_node({.type = NodeType::VARIABLE, .name = "mine", .fqn = "__variables__.mine"});
  edge("__variables__.used", "t.a");
  finish();
  EXPECT_TRUE(has_node("__variables__.used"));
  EXPECT_FALSE(has_node("__variables__.unused"));
  EXPECT_TRUE(has_node("__variables__.mine"));
}

TEST_F(GraphFinishing, WithoutATriggerThePseudoTablesStay) {
  run.builder.add_node({.type = NodeType::TABLE, .name = "NEW", .fqn = "NEW", .table = "NEW"});
  column("NEW", "qty");
  finish();
  EXPECT_TRUE(has_node("NEW"));
  // The column must still hang under NEW, since no TRIGGER edge offers another parent.
  EXPECT_EQ(run.graph.get_node_by_fqn("NEW.qty")->parent_id, "NEW");
}

TEST(GraphFinishingTrigger, PseudoTableColumnsMoveUnderTheFirstTrigger) {
  RunState run;
  parser::NormalizedAST ast;
  run.builder.add_node({.type = NodeType::TABLE, .name = "NEW", .fqn = "NEW", .table = "NEW"});
  // The _from_ddl mark makes this a declared table that happens to be called old, so it stays
  // while the unmarked NEW goes.
  run.builder.add_node({.type = NodeType::TABLE,
                        .name = "old",
                        .fqn = "old",
                        .table = "old",
                        .metadata = {{"_from_ddl", true}}});
  run.builder.add_node({.type = NodeType::COLUMN,
                        .name = "qty",
                        .fqn = "NEW.qty",
                        .table = "NEW",
                        .parent_id = "NEW"});
  // The trigger is given by this edge alone: its target, "trg", becomes the new parent and table
  // of the pseudo table's columns.
  run.builder.add_edge({.source_id = "orders", .target_id = "trg", .type = EdgeType::TRIGGER});
  finish_graph(run, ast);
  std::vector<std::string> fqns;
  for (const LineageNode& node : run.graph.nodes) fqns.push_back(node.fqn);
  // The order matters as well: NEW.qty moves up to index 1 once the NEW table is gone, and the
  // next checks read it there.
  EXPECT_THAT(fqns, ElementsAre("old", "NEW.qty"));
  EXPECT_EQ(run.graph.nodes[1].parent_id, "trg");
  EXPECT_EQ(run.graph.nodes[1].table, "trg");
  // Only parent and table move; id and fqn keep the NEW prefix, so edges that refer to the column
  // still match.
  EXPECT_EQ(run.graph.nodes[1].id, "NEW.qty");
}

TEST_F(GraphFinishing, TablesReachedThroughADatabaseLinkNameTheirServer) {
  run.builder.add_node({.type = NodeType::TABLE, .name = "T", .fqn = "REMOTE.T", .table = "T"});
  run.builder.add_node({.type = NodeType::VIEW, .name = "V", .fqn = "REMOTE.V", .table = "V"});
  // The keys are lower-case while the fqns are upper-case, so the lookup has to ignore case. The
  // view is linked in the same way, yet only the table may receive a server.
  run.graph.metadata["dblink_servers"] = {{"remote.t", "srv"}, {"remote.v", "srv"}};
  finish();
  EXPECT_EQ(run.graph.get_node_by_fqn("REMOTE.T")->metadata["server"], "srv");
  EXPECT_FALSE(run.graph.get_node_by_fqn("REMOTE.V")->metadata.contains("server"));
}

TEST_F(GraphFinishing, AFailingTreeIsOneWarningAndTheGraphStays) {
  column("t", "a");
  // A number where the tree builder expects a list of definitions: definitions_by_name throws
  // WrongType for it, which must end as a warning and not escape from finish_graph.
  run.graph.metadata["database_defs"] = 42;
  finish();
  ASSERT_EQ(run.graph.warnings.size(), 1u);
  EXPECT_EQ(run.graph.warnings[0].code, "METADATA_TREE_BUILD_FAILED");
  // Only the start is compared, leaving the wording of the error itself free to change.
  EXPECT_TRUE(run.graph.warnings[0].message.starts_with("metadata tree build failed: TypeError('"));
  EXPECT_TRUE(run.graph.metadata_tree.empty());
  EXPECT_TRUE(has_node("t.a"));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
