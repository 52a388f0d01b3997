/*
 * Drives the builder's lookups through its public calls on a small graph made afresh for each
 * test. Several tests ask a question first, so that an index is already filled, then remove, rekey
 * or repoint an entry and ask again; without the first question the index would be built from the
 * final state and refiling would go untested. Answers are compared as ordered lists of fqns or of
 * "source>target" texts, so a right set in the wrong order fails too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"

namespace ostrel::lineage::resolver {
namespace {

class LookupsTest : public ::testing::Test {
 protected:
  // The table's name serves as parent id as well, so nodes_of_table and children_of can both be
  // asked for it. Calling this twice with the same arguments gives the same node, since add_node
  // finds it by fqn.
  LineageNode& column(std::string table, std::string name) {
    return builder.add_node(
        {.name = name, .fqn = table + "." + name, .table = table, .parent_id = table});
  }

  static std::vector<std::string> fqns(const std::vector<LineageNode*>& nodes) {
    std::vector<std::string> out;
    for (const LineageNode* node : nodes) out.push_back(node->fqn);
    return out;
  }
  static std::vector<std::string> ends(const std::vector<LineageEdge*>& edges) {
    std::vector<std::string> out;
    for (const LineageEdge* edge : edges) out.push_back(edge->source_id + ">" + edge->target_id);
    return out;
  }

  // The builder is handed the graph and the context, so both must be declared before it: members
  // are built in this order and destroyed in reverse.
  LineageGraph graph{.dialect = "generic", .sql = ""};
  ResolutionContext context;
  GraphBuilder builder{graph, context};
};

TEST_F(LookupsTest, AnswersHoldLiveEntriesInListOrderAndFollowLaterAdditions) {
  column("t", "a");
  LineageNode& b = column("t", "b");
  column("u", "a");
  EXPECT_EQ(fqns(builder.nodes_of_table("t")), (std::vector<std::string>{"t.a", "t.b"}));
  // Comes after the index has answered once, so it is found only if the index catches up with the
  // list.
  column("t", "c");
  builder.remove_node(b);
  EXPECT_EQ(fqns(builder.nodes_of_table("t")), (std::vector<std::string>{"t.a", "t.c"}));
  EXPECT_EQ(fqns(builder.children_of("u")), (std::vector<std::string>{"u.a"}));
  EXPECT_TRUE(builder.children_of("nosuch").empty());

  builder.add_edge({.source_id = "t.a", .target_id = "u.a"});
  // The reference outlives the next add_edge because the list is a deque, where appending moves no
  // entry.
  LineageEdge& gone = builder.add_edge({.source_id = "t.c", .target_id = "u.a"});
  builder.add_edge({.source_id = "t.a", .target_id = "t.c", .type = EdgeType::FILTER});
  builder.remove_edge(gone);
  EXPECT_EQ(ends(builder.edges_from("t.a")), (std::vector<std::string>{"t.a>u.a", "t.a>t.c"}));
  EXPECT_EQ(ends(builder.edges_to("u.a")), (std::vector<std::string>{"t.a>u.a"}));
  EXPECT_EQ(ends(builder.edges_of_type(EdgeType::FILTER)), (std::vector<std::string>{"t.a>t.c"}));
}

TEST_F(LookupsTest, RekeyedNodeIsFoundUnderItsNewTableInListOrder) {
  LineageNode& moved = column("src", "x");
  column("dst", "y");
  builder.nodes_of_table("dst");  // the index is built before the move
  // Copied before the node changes, because rekey_node needs the fqn the node had and the
  // assignment below overwrites it.
  std::string old_fqn = moved.fqn;
  moved.table = "dst";
  moved.fqn = "dst.x";
  builder.rekey_node(old_fqn, moved);
  // The moved node was filed under dst last but comes first, as it stands at position 0 of the
  // list and dst.y at 1.
  EXPECT_EQ(fqns(builder.nodes_of_table("dst")), (std::vector<std::string>{"dst.x", "dst.y"}));
  // The node's old filing no longer matches its table, so reading must skip it.
  EXPECT_TRUE(builder.nodes_of_table("src").empty());
}

// Each moved column files a table of its own, so the index grows many times while it refiles.
TEST_F(LookupsTest, AnswersStayRightWhileTheIndexGrows) {
  // The odd half moves, which adds 1500 tables to the one the index starts with; node 3, for
  // example, becomes n3.c in table n3.
  constexpr int kColumns = 3000;
  std::vector<LineageNode*> columns;
  for (int i = 0; i < kColumns; ++i) columns.push_back(&column("t", "c" + std::to_string(i)));
  builder.nodes_of_table("t");
  std::vector<std::string> left_in_t;
  for (int i = 0; i < kColumns; ++i) {
    LineageNode& node = *columns[i];
    if (i % 2 == 0) {
      left_in_t.push_back(node.fqn);
      continue;
    }
    std::string old_fqn = node.fqn;
    node.table = "n" + std::to_string(i);
    node.fqn = node.table + ".c";
    builder.rekey_node(old_fqn, node);
  }
  EXPECT_EQ(fqns(builder.nodes_of_table("t")), left_in_t);
  for (int i = 1; i < kColumns; i += 2) {
    const std::string n = "n" + std::to_string(i);
    // An assertion rather than an expectation, so a broken index stops at the first wrong table
    // instead of reporting up to 1500.
    ASSERT_EQ(fqns(builder.nodes_of_table(n)), std::vector<std::string>{n + ".c"});
  }
}

TEST_F(LookupsTest, ColumnsNamedFoldCaseAndFollowRenames) {
  column("t", "Amount");
  LineageNode& gone = column("u", "AMOUNT");
  // A table of the same name, which must not turn up among the columns.
  builder.add_node({.type = NodeType::TABLE, .name = "amount", .fqn = "amount"});
  LineageNode& renamed = column("v", "total");
  EXPECT_EQ(fqns(builder.columns_named("amount")),
            (std::vector<std::string>{"t.Amount", "u.AMOUNT"}));
  builder.remove_node(gone);
  std::string old_fqn = renamed.fqn;
  renamed.name = "amount";
  renamed.fqn = "v.amount";
  builder.rekey_node(old_fqn, renamed);
  column("w", "amount");
  // The renamed column stands before w.amount because it was added earlier, though it got this
  // name only now.
  EXPECT_EQ(fqns(builder.columns_named("amount")),
            (std::vector<std::string>{"t.Amount", "v.amount", "w.amount"}));
  EXPECT_TRUE(builder.columns_named("total").empty());
}

TEST_F(LookupsTest, ColumnOfTableInAnyCaseFollowsRemovalsAndRenames) {
  LineageNode& first = column("t", "Amount");
  // Differs from the first only in case, so it is a node of its own and takes over once the first
  // is removed.
  column("t", "AMOUNT");
  column("u", "amount");
  LineageNode& renamed = column("v", "total");
  EXPECT_EQ(builder.column_of_table_in_any_case("t", "amount"), &first);
  EXPECT_EQ(builder.column_of_table_in_any_case("u", "amount")->fqn, "u.amount");
  EXPECT_EQ(builder.column_of_table_in_any_case("v", "amount"), nullptr);
  builder.remove_node(first);
  EXPECT_EQ(builder.column_of_table_in_any_case("t", "amount")->fqn, "t.AMOUNT");
  std::string old_fqn = renamed.fqn;
  // The capital letter checks that refiling lower-cases the new name, as the first filing does.
  renamed.name = "Amount";
  renamed.fqn = "v.Amount";
  builder.rekey_node(old_fqn, renamed);
  EXPECT_EQ(builder.column_of_table_in_any_case("v", "amount"), &renamed);
  EXPECT_EQ(builder.column_of_table_in_any_case("v", "total"), nullptr);
}

TEST_F(LookupsTest, TablesNamedInAnyCaseHoldLiveTablesOnlyAndFollowRekeys) {
  LineageNode& upper = builder.add_node({.type = NodeType::TABLE, .name = "A", .fqn = "S.A"});
  // Its fqn also lower-cases to s.a, so only its type keeps the view out of the answers.
  builder.add_node({.type = NodeType::VIEW, .name = "a", .fqn = "s.A"});
  column("s.a", "x");
  EXPECT_EQ(fqns(builder.tables_named_in_any_case("s.a")), std::vector<std::string>{"S.A"});
  LineageNode& lower = builder.add_node({.type = NodeType::TABLE, .name = "a", .fqn = "s.a"});
  EXPECT_EQ(fqns(builder.tables_named_in_any_case("s.a")),
            (std::vector<std::string>{"S.A", "s.a"}));
  builder.remove_node(upper);
  std::string old_fqn = lower.fqn;
  // Only the fqn changes and the name stays "a", which shows that the lookup follows the fqn.
  lower.fqn = "s.b";
  builder.rekey_node(old_fqn, lower);
  EXPECT_TRUE(builder.tables_named_in_any_case("s.a").empty());
  EXPECT_EQ(fqns(builder.tables_named_in_any_case("s.b")), std::vector<std::string>{"s.b"});
}

TEST_F(LookupsTest, RepointedEdgeMovesInPlaceAndKeepsOrRebuildsItsId) {
  LineageEdge& edge =
      builder.add_edge({.source_id = "a.x", .target_id = "b.x", .sql_start = 3, .sql_end = 7});
  // Fills the target index before the move; an index that has filed nothing would leave
  // repoint_edge nothing to refile.
  builder.edges_to("b.x");
  // The id still to come is the one of the ends the edge had before the move.
  const std::string kept_id = LineageEdge::create({.source_id = "a.x", .target_id = "b.x"}).id;

  LineageEdge& kept = builder.repoint_edge(edge, "a.x", "c.x", EdgeIdRule::KEEP);
  EXPECT_EQ(&kept, &edge);
  EXPECT_EQ(builder.edge_id(edge), kept_id);
  EXPECT_TRUE(builder.edges_to("b.x").empty());
  EXPECT_EQ(ends(builder.edges_to("c.x")), (std::vector<std::string>{"a.x>c.x"}));

  // The second move of the same edge, now from c.x to d.x, must replace the id that the first one
  // kept.
  LineageEdge& rebuilt = builder.repoint_edge(edge, "a.x", "d.x", EdgeIdRule::REBUILD);
  EXPECT_EQ(builder.edge_id(rebuilt),
            LineageEdge::create({.source_id = "a.x", .target_id = "d.x"}).id);
  // The edge was changed in place, so its position in the SQL survives both moves.
  EXPECT_EQ(rebuilt.sql_start, 3);
  // The new key is a duplicate only of the moved edge, and adding it again finds it.
  EXPECT_EQ(&builder.add_edge({.source_id = "a.x", .target_id = "d.x"}), &edge);
}

TEST_F(LookupsTest, RepointingOntoAnExistingEdgeDropsTheMovedOne) {
  LineageEdge& existing = builder.add_edge({.source_id = "a.x", .target_id = "b.x"});
  LineageEdge& moved = builder.add_edge({.source_id = "c.x", .target_id = "b.x"});
  LineageEdge& result = builder.repoint_edge(moved, "a.x", "b.x", EdgeIdRule::REBUILD);
  EXPECT_EQ(&result, &existing);
  EXPECT_TRUE(builder.is_removed(moved));
  EXPECT_EQ(builder.edge_count(), 1u);
  // The moved edge now has the very ends of the existing one, so if its removal were overlooked,
  // a.x>b.x would appear twice.
  EXPECT_EQ(ends(builder.edges_to("b.x")), (std::vector<std::string>{"a.x>b.x"}));
}

TEST_F(LookupsTest, RecordersHoldWhatWasHandedOutWhileAliveFoundEntriesToo) {
  LineageNode& before = column("t", "a");
  LineageEdge& old_edge = builder.add_edge({.source_id = "t.a", .target_id = "u.a"});
  GraphBuilder::EntryRecorder outer(builder);
  column("t", "a");  // found, not new
  {
    GraphBuilder::EntryRecorder inner(builder);
    column("t", "b");
    // Finds the edge made before either recorder existed, and finding counts as handing out, so
    // both recorders hold it.
    builder.add_edge({.source_id = "t.a", .target_id = "u.a"});
    // Without t.a, which was handed out before the inner recorder began.
    EXPECT_EQ(fqns(inner.nodes()), (std::vector<std::string>{"t.b"}));
    EXPECT_TRUE(inner.has(old_edge));
  }
  // The inner recorder is gone by now, so this node reaches the outer one alone.
  column("t", "c");
  EXPECT_EQ(fqns(outer.nodes()), (std::vector<std::string>{"t.a", "t.b", "t.c"}));
  EXPECT_TRUE(outer.has(before));
  // The edge was handed out once while this recorder lived, inside the inner block; its first
  // adding came too early to count.
  EXPECT_EQ(outer.edges().size(), 1u);
}

TEST_F(LookupsTest, CompactionKeepsTheAnswers) {
  LineageNode& gone = column("t", "a");
  column("t", "b");
  builder.add_edge({.source_id = "t.b", .target_id = "u.b"});
  // Fills the index before compaction, so the answers below show that they do not rest on filings
  // made for the old list.
  builder.nodes_of_table("t");
  builder.remove_node(gone);
  builder.compact();
  EXPECT_EQ(fqns(builder.nodes_of_table("t")), (std::vector<std::string>{"t.b"}));
  EXPECT_EQ(ends(builder.edges_from("t.b")), (std::vector<std::string>{"t.b>u.b"}));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
