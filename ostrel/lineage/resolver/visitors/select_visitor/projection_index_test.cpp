/*
 * Checks how a projection index answers two questions about the graph: which JOIN edges stand
 * first at the column ends of a table, and which edges run from one table to another. Each test
 * builds columns and edges through a GraphBuilder and asks the index bound to that same builder,
 * so edges added, removed or repointed between two questions must show in the next answer. A
 * repointed edge is also passed to refile before the next question. Expected vectors hold edge
 * addresses, so both the identity of an edge and its place in the list are compared.
 */
#include "ostrel/lineage/resolver/visitors/select_visitor/projection_index.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ostrel::lineage::resolver {
namespace {

class JoinEdgesAtTest : public ::testing::Test {
 protected:
  // Table and parent get the same name here, so an end belongs to one table whichever of the two
  // the index looks at.
  LineageNode& column(const std::string& table, const std::string& name) {
    return graph.add_node({.type = NodeType::COLUMN,
                           .name = name,
                           .fqn = table + "." + name,
                           .table = table,
                           .parent_id = table});
  }
  LineageEdge& join(const LineageNode& left, const LineageNode& right, const std::string& on) {
    return graph.add_edge(
        {.source_id = left.id, .target_id = right.id, .type = EdgeType::JOIN, .condition = on});
  }

  // Declaration order matters: the builder refers to lineage and context and the index refers to
  // the builder, and members are initialised from top to bottom.
  LineageGraph lineage;
  ResolutionContext context;
  GraphBuilder graph{lineage, context};
  ProjectionIndex index{graph};
};

TEST_F(JoinEdgesAtTest, AnswersTheEarliestLiveEdgeOfEachEndInListOrder) {
  LineageNode& a_id = column("a", "id");
  LineageNode& b_id = column("b", "id");
  LineageNode& c_id = column("c", "id");
  LineageEdge& a_b = join(a_id, b_id, "a.id = b.id");
  LineageEdge& a_c = join(a_id, c_id, "a.id = c.id");
  // Joins the same two columns as a_b under another condition. The assertion below makes sure it
  // is an edge of its own; if it were folded into a_b, nothing would be left at b once a_b is
  // removed.
  LineageEdge& a_b_again = join(a_id, b_id, "x.id = b.id");
  ASSERT_NE(&a_b, &a_b_again);

  // The table's one end is met first by a_b; the other tables' ends are not this table's.
  EXPECT_EQ(index.first_join_edges_at("a"), (std::vector<LineageEdge*>{&a_b}));
  EXPECT_EQ(index.first_join_edges_at("b"), (std::vector<LineageEdge*>{&a_b}));

  // Once the earliest is gone, the next edge at each end stands in for it.
  graph.remove_edge(a_b);
  // Three edges met at a.id: a_b, a_c, a_b_again. Without a_b the earliest is a_c, while b.id was
  // never on a_c and so falls through to a_b_again.
  EXPECT_EQ(index.first_join_edges_at("a"), (std::vector<LineageEdge*>{&a_c}));
  EXPECT_EQ(index.first_join_edges_at("b"), (std::vector<LineageEdge*>{&a_b_again}));
  EXPECT_EQ(index.first_join_edges_at("c"), (std::vector<LineageEdge*>{&a_c}));
  // No column of a table d exists, and the answer is an empty list rather than a failure.
  EXPECT_TRUE(index.first_join_edges_at("d").empty());
}

TEST_F(JoinEdgesAtTest, KeepsEndsOfOneTableInTheOrderTheirEdgesStand) {
  LineageNode& a_k = column("a", "k");
  LineageNode& a_id = column("a", "id");
  LineageNode& b_id = column("b", "id");
  LineageNode& b_k = column("b", "k");
  // The node a.k was created before a.id, but the edge on a.id is added first. An answer that
  // followed node order would give on_k before on_id.
  LineageEdge& on_id = join(a_id, b_id, "a.id = b.id");
  LineageEdge& on_k = join(a_k, b_k, "a.k = b.k");
  EXPECT_EQ(index.first_join_edges_at("a"), (std::vector<LineageEdge*>{&on_id, &on_k}));
}

// The filing key is the table name, or the parent when the table is empty, in lower case. The
// third case has table "" and parent "Stage" and is found under "stage".
TEST(EdgesBetweenTest, FilesEachEdgeUnderItsSourceTableLowerCased) {
  struct Case {
    std::string table;
    std::optional<std::string> parent;
    std::string key;
  };
  // "ÜBER" must become "über", so lower-casing only the ASCII letters would leave the first letter
  // as it is and miss the key.
  for (const Case& c : {Case{"Sales.Orders", "Sales.Orders", "sales.orders"},
                        Case{"ÜBER", "ÜBER", "über"}, Case{"", "Stage", "stage"}}) {
    LineageGraph lineage;
    ResolutionContext context;
    GraphBuilder graph{lineage, context};
    ProjectionIndex index{graph};
    // The name the source is known by, with its original capitals. It serves the fqn and the
    // failed lookup at the end.
    const std::string holder = c.table.empty() ? *c.parent : c.table;
    LineageNode& source = graph.add_node({.type = NodeType::COLUMN,
                                          .name = "x",
                                          .fqn = holder + ".x",
                                          .table = c.table,
                                          .parent_id = c.parent});
    LineageNode& target = graph.add_node({.type = NodeType::COLUMN,
                                          .name = "x",
                                          .fqn = "__result__.x",
                                          .table = "__result__",
                                          .parent_id = "__result__"});
    LineageEdge& edge = graph.add_edge({.source_id = source.id, .target_id = target.id});
    EXPECT_EQ(index.edges_between(c.key, "__result__"), (std::vector<LineageEdge*>{&edge}))
        << holder;
    // The question itself is not lower-cased by the index, so callers must pass a lower-case key:
    // "Sales.Orders" finds nothing where "sales.orders" finds the edge.
    EXPECT_TRUE(index.edges_between(holder, "__result__").empty()) << holder;
  }
}

// Unlike the join fixture, this one sets table and parent separately, so a column can be reached
// by two different names.
class EdgesBetweenOrderTest : public ::testing::Test {
 protected:
  LineageNode& column(const std::string& table, const std::string& parent,
                      const std::string& name) {
    return graph.add_node({.type = NodeType::COLUMN,
                           .name = name,
                           .fqn = parent + "." + name,
                           .table = table,
                           .parent_id = parent});
  }
  LineageEdge& edge(const LineageNode& source, const LineageNode& target) {
    return graph.add_edge({.source_id = source.id, .target_id = target.id});
  }

  LineageGraph lineage;
  ResolutionContext context;
  GraphBuilder graph{lineage, context};
  ProjectionIndex index{graph};
};

TEST_F(EdgesBetweenOrderTest, FilesConsecutiveEdgesUnderTheirOwnTargetTableAndParent) {
  LineageNode& a_x = column("a", "a", "x");
  LineageNode& b_x = column("b", "b", "x");
  // All three targets have table r, but their parents are p, q and r. The fqn is built from the
  // parent, which keeps the three columns named x apart.
  LineageNode& under_p = column("r", "p", "x");
  LineageNode& under_q = column("r", "q", "x");
  LineageNode& under_r = column("r", "r", "x");
  LineageEdge& into_p = edge(a_x, under_p);
  LineageEdge& into_q = edge(a_x, under_q);
  LineageEdge& into_r = edge(a_x, under_r);
  LineageEdge& from_b = edge(b_x, under_r);
  // Asking for r collects the edges by target table, asking for p or q by parent. The edge into_r
  // matches r both ways and must still be listed once.
  EXPECT_EQ(index.edges_between("a", "r"), (std::vector<LineageEdge*>{&into_p, &into_q, &into_r}));
  EXPECT_EQ(index.edges_between("a", "p"), (std::vector<LineageEdge*>{&into_p}));
  EXPECT_EQ(index.edges_between("a", "q"), (std::vector<LineageEdge*>{&into_q}));
  EXPECT_EQ(index.edges_between("b", "r"), (std::vector<LineageEdge*>{&from_b}));
  // The edge from b reaches table r under parent r only, so it must not turn up under the parents
  // that a's edges filled.
  EXPECT_TRUE(index.edges_between("b", "p").empty());
}

TEST_F(EdgesBetweenOrderTest, AnswersARefiledEdgeInListOrder) {
  LineageNode& a_x = column("a", "a", "x");
  LineageNode& a_y = column("a", "a", "y");
  LineageNode& r_x = column("r", "r", "x");
  LineageNode& r_y = column("r", "r", "y");
  LineageNode& s_z = column("s", "s", "z");
  // Stands first in the graph's list but starts out in s, so the first question about r sees only
  // second and third.
  LineageEdge& first = edge(a_x, s_z);
  LineageEdge& second = edge(a_y, r_y);
  LineageEdge& third = edge(a_x, r_x);
  ASSERT_EQ(index.edges_between("a", "r"), (std::vector<LineageEdge*>{&second, &third}));

  // The first edge moves into the table after the later ones were filed there.
  index.refile(graph.repoint_edge(first, a_x.id, r_y.id, EdgeIdRule::KEEP));
  EXPECT_EQ(index.edges_between("a", "r"), (std::vector<LineageEdge*>{&first, &second, &third}));
  // Refiling must also take the edge out of its former target table, or it would be answered
  // twice.
  EXPECT_TRUE(index.edges_between("a", "s").empty());
}

TEST_F(EdgesBetweenOrderTest, KeepsListOrderAcrossTheFirstQuestionAboutATable) {
  LineageNode& a_x = column("a", "a", "x");
  LineageNode& a_y = column("a", "a", "y");
  LineageNode& b_x = column("b", "b", "x");
  LineageNode& r_x = column("r", "r", "x");
  LineageNode& r_y = column("r", "r", "y");
  LineageNode& s_z = column("s", "s", "z");
  LineageEdge& first = edge(a_x, s_z);
  LineageEdge& second = edge(a_y, r_y);
  // This question makes the index file the edge under s while nothing has been asked about r.
  ASSERT_EQ(index.edges_between("a", "s"), (std::vector<LineageEdge*>{&first}));
  // Moved into a table nobody asked about yet, behind an edge filed there before it.
  index.refile(graph.repoint_edge(first, a_x.id, r_y.id, EdgeIdRule::KEEP));
  EXPECT_EQ(index.edges_between("a", "r"), (std::vector<LineageEdge*>{&first, &second}));

  // Edges filed after the first question join the answers, from known and new tables alike.
  LineageEdge& third = edge(a_x, r_x);
  LineageEdge& from_b = edge(b_x, r_x);
  EXPECT_EQ(index.edges_between("a", "r"), (std::vector<LineageEdge*>{&first, &second, &third}));
  EXPECT_EQ(index.edges_between("b", "r"), (std::vector<LineageEdge*>{&from_b}));
}

TEST_F(EdgesBetweenOrderTest, PlacesARefiledEdgeAmongTheEdgesAsTheyStoodWhenRefiled) {
  std::vector<LineageEdge*> into_r;
  for (const std::string name : {"x", "y", "z"}) {
    // The addresses are kept while more nodes and edges are added, so the test relies on the graph
    // not moving its edges.
    into_r.push_back(&edge(column("a", "a", name), column("r", "r", name)));
  }
  LineageNode& a_w = column("a", "a", "w");
  LineageNode& r_w = column("r", "r", "w");
  // Added fourth, so its place is behind all three edges into r even after it is repointed there.
  LineageEdge& moved = edge(a_w, column("s", "s", "w"));
  ASSERT_EQ(index.edges_between("a", "s"), (std::vector<LineageEdge*>{&moved}));
  // Refiled behind three edges of a table nobody asked about yet, and one of them goes after.
  index.refile(graph.repoint_edge(moved, a_w.id, r_w.id, EdgeIdRule::KEEP));
  // The list goes from x, y, z, moved to x, z, moved. A place remembered for the moved edge must
  // survive the removal of an edge before it.
  graph.remove_edge(*into_r[1]);
  EXPECT_EQ(index.edges_between("a", "r"),
            (std::vector<LineageEdge*>{into_r[0], into_r[2], &moved}));
}

}  // namespace
}  // namespace ostrel::lineage::resolver
