/*
 * Runs `GraphBuilder`'s changes on a small graph and checks both sides of each: what the builder's
 * lookups answer, and what the graph's own lists hold. Removing and detaching show in lookups and
 * counts at once, while the lists shrink only at `compact()`. Tests that compact therefore read
 * the graph's lists again afterwards and leave their earlier references alone.
 */
#include <gtest/gtest.h>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"

namespace ostrel::lineage::resolver {
namespace {

class RemovalTest : public ::testing::Test {
 protected:
  LineageGraph graph{.dialect = "generic", .sql = ""};
  ResolutionContext context;
  // Declared last because members are built in order and the builder is given the two above.
  GraphBuilder builder{graph, context};
};

TEST_F(RemovalTest, RekeyMovesTheIndexEntryOnly) {
  LineageNode& node = builder.add_node({.type = NodeType::TABLE, .name = "t", .fqn = "s1.t"});
  node.fqn = "s2.t";
  builder.rekey_node("s1.t", node);
  EXPECT_EQ(builder.get_node_by_fqn("s1.t"), nullptr);
  EXPECT_EQ(builder.get_node_by_fqn("s2.t"), &node);
  EXPECT_EQ(graph.nodes.size(), 1u);

  // A node whose old name was never filed: erasing finds nothing, and the node stays findable
  // under its own name.
  LineageNode& other = builder.add_node({.type = NodeType::TABLE, .name = "u", .fqn = "u"});
  builder.rekey_node("never.indexed", other);
  EXPECT_EQ(builder.get_node_by_fqn("u"), &other);
}

TEST_F(RemovalTest, ReidRewritesEndpointsOfTheMovedTableOnly) {
  builder.add_edge({.source_id = "public.orders.id", .target_id = "x"});
  builder.add_edge({.source_id = "y", .target_id = "public.orders"});
  // Shares the moved table's first 13 characters but goes on with an underscore, so it must stay
  // as it is.
  builder.add_edge({.source_id = "public.orders_archive.id", .target_id = "x"});
  graph.relations.push_back(
      Relation::create({.source_id = "public.orders.id", .target_id = "public.orders_archive"}));
  const std::string id_before =
      LineageEdge::create({.source_id = "public.orders.id", .target_id = "x"}).id;

  builder.reid_endpoints("public.orders", "sales.orders");
  EXPECT_EQ(graph.edges[0].source_id, "sales.orders.id");
  // The id still comes from the endpoints the edge had before the move.
  EXPECT_EQ(builder.edge_id(graph.edges[0]), id_before);
  EXPECT_EQ(graph.edges[1].target_id, "sales.orders");
  EXPECT_EQ(graph.edges[2].source_id, "public.orders_archive.id");
  EXPECT_EQ(graph.relations[0].source_id, "sales.orders.id");
  EXPECT_EQ(graph.relations[0].target_id, "public.orders_archive");
  // Lookups by target follow the move.
  EXPECT_TRUE(builder.has_edge("y", "sales.orders"));
  EXPECT_FALSE(builder.has_edge("y", "public.orders"));
}

TEST_F(RemovalTest, RemovedEntriesLeaveIndexesScansAndCountsAtOnce) {
  LineageNode& gone = builder.add_node({.name = "a", .fqn = "t.a"});
  LineageNode& kept = builder.add_node({.name = "b", .fqn = "t.b"});
  // The position makes this edge a candidate for `first_positioned_edge_into`, so the null result
  // below shows that the scan skips it.
  LineageEdge& edge = builder.add_edge({.source_id = "t.a", .target_id = "t.b", .sql_start = 3});
  builder.remove_node(gone);
  builder.remove_edge(edge);
  EXPECT_FALSE(builder.has_node("t.a"));
  EXPECT_FALSE(builder.has_edge("t.a", "t.b"));
  EXPECT_EQ(builder.first_positioned_edge_into("t.b"), nullptr);
  EXPECT_EQ(builder.node_count(), 1u);
  EXPECT_EQ(builder.edge_count(), 0u);
  // A removed edge can be written again, as a new edge.
  LineageEdge& again = builder.add_edge({.source_id = "t.a", .target_id = "t.b"});
  // The removed edge keeps its place in the list until compaction, so the new one has another
  // address.
  EXPECT_NE(&again, &edge);

  builder.compact();
  ASSERT_EQ(graph.nodes.size(), 1u);
  EXPECT_EQ(graph.nodes[0].fqn, "t.b");
  ASSERT_EQ(graph.edges.size(), 1u);
  // Only the removed edge had a position; its absence tells that the second edge is the one kept.
  EXPECT_FALSE(graph.edges[0].sql_start.has_value());
  EXPECT_EQ(builder.get_node_by_fqn("t.b"), &graph.nodes[0]);
  (void)kept;
}

TEST_F(RemovalTest, ADetachedEdgeLeavesTheListButKeepsItsKey) {
  LineageEdge& moved = builder.add_edge({.source_id = "a", .target_id = "x", .sql_start = 1});
  builder.add_edge({.source_id = "b", .target_id = "x"});
  builder.detach_edge(moved);
  EXPECT_EQ(builder.edge_count(), 1u);
  EXPECT_EQ(builder.first_positioned_edge_into("x"), nullptr);
  // An equal edge offered later is still a duplicate, also after compaction.
  EXPECT_EQ(&builder.add_edge({.source_id = "a", .target_id = "x"}), &moved);
  builder.compact();
  ASSERT_EQ(graph.edges.size(), 1u);
  EXPECT_EQ(graph.edges[0].source_id, "b");
  builder.add_edge({.source_id = "a", .target_id = "x"});
  // Still one edge: the key filed again by `compact()` leads to the detached edge, so nothing is
  // added.
  EXPECT_EQ(graph.edges.size(), 1u);
}

TEST_F(RemovalTest, CompactionKeepsStarNodesFindable) {
  builder.add_node({.name = "gone", .fqn = "t.gone"});
  LineageNode& star = builder.get_or_create_star_node("t");
  builder.remove_node(*builder.get_node_by_fqn("t.gone"));
  builder.compact();
  // The star moved from second to first place. A lost entry would have made
  // `get_or_create_star_node` add another node, and the size below would be 2.
  EXPECT_EQ(&builder.get_or_create_star_node("t"), &graph.nodes[0]);
  EXPECT_EQ(graph.nodes.size(), 1u);
  (void)star;
}

}  // namespace
}  // namespace ostrel::lineage::resolver
