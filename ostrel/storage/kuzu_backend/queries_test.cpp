/*
 * Runs the lineage queries against a real Kuzu database in a temporary directory. Each test saves
 * small graphs under chosen analysis ids, projects and data sources, then compares what the
 * queries return, mostly by stored id, which carries the analysis prefix. GoogleTest builds a new
 * fixture for each test, so no saved graph carries over. The last two tests open a second store on
 * the same path and save from another thread, to check how a read scope and a waiting save take
 * turns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/kuzu_backend/test_graphs.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {
using lineage::EdgeType;
using lineage::LineageEdge;
using lineage::LineageGraph;
using lineage::LineageNode;
using ostrel::test_support::TempDir;
using testing::chain;
using testing::column;

// A set makes the comparison independent of the store's row order, but it also hides duplicates;
// tests that care about repeats check the size of the result itself.
std::set<std::string> ids(const std::vector<LineageNode>& nodes) {
  std::set<std::string> out;
  for (const auto& node : nodes) out.insert(node.id);
  return out;
}

// Takes a number of hops, not of names: 2 gives t.c0, t.c1 and t.c2.
std::vector<std::string> hop_names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i <= count; ++i) names.push_back("t.c" + std::to_string(i));
  return names;
}

// The member order matters: store_ is built from tmp_'s path, and members are destroyed in
// reverse, so the store goes before the directory it lives in.
class KuzuQueries : public ::testing::Test {
 protected:
  KuzuQueries() : store_((tmp_.path() / "g.db").string()) {}
  TempDir tmp_;
  KuzuBackend store_;
};

TEST_F(KuzuQueries, UpstreamAndDownstreamOfAChain) {
  store_.save_graph(chain("a1", {"t.a", "t.b", "t.c"}), "p");
  EXPECT_EQ(ids(store_.get_upstream("t.c", "p", 1)), (std::set<std::string>{"a1::t.b"}));
  EXPECT_EQ(ids(store_.get_upstream("t.c")), (std::set<std::string>{"a1::t.a", "a1::t.b"}));
  EXPECT_EQ(ids(store_.get_downstream("t.a", "p", -1)),
            (std::set<std::string>{"a1::t.b", "a1::t.c"}));
  const auto up = store_.get_upstream("t.c", "p", 1);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].parent_id, "a1::t");  // the stored parent, prefix kept
  // The start node was saved under "p", so this filter leaves nothing to start from. The empty
  // project on the next line sets no filter and finds both upstream nodes.
  EXPECT_TRUE(store_.get_upstream("t.c", "other", -1).empty());
  EXPECT_EQ(store_.get_upstream("t.c", {.project_id = ""}).size(), 2u);
}

TEST_F(KuzuQueries, DepthBoundsTheHopsUpToThirty) {
  // The chain has 41 names and 40 hops, longer than the bound, so a traversal that ignored the
  // bound would reach 40 nodes and fail the cases that expect 30.
  store_.save_graph(chain("long", hop_names(40)), "p");
  struct Case {
    int depth;
    std::size_t reached;
  };
  for (const Case c : {Case{-1, 30}, Case{0, 30}, Case{2, 2}, Case{30, 30}, Case{45, 30}}) {
    EXPECT_EQ(store_.get_upstream("t.c40", "p", c.depth).size(), c.reached) << c.depth;
    EXPECT_EQ(store_.get_downstream("t.c0", "p", c.depth).size(), c.reached) << c.depth;
  }
}

// Both analyses store a t.b, with different parents, so the parent that comes back shows which
// start node the scope picked.
TEST_F(KuzuQueries, StartNodesFilteredByProjectAndDatasource) {
  store_.save_graph(chain("a1", {"t.a", "t.b"}), "p", "ds1");
  store_.save_graph(chain("a2", {"t.x", "t.b"}), "q", "ds2");
  EXPECT_EQ(ids(store_.get_upstream("t.b")), (std::set<std::string>{"a1::t.a", "a2::t.x"}));
  EXPECT_EQ(ids(store_.get_upstream("t.b", {.project_id = "q"})),
            (std::set<std::string>{"a2::t.x"}));
  EXPECT_EQ(ids(store_.get_upstream("t.b", {.datasource_id = "ds1"})),
            (std::set<std::string>{"a1::t.a"}));
  // The conditions must hold for the same node: the t.b of "p" has ds1 and that of "q" has ds2, so
  // neither fits both.
  EXPECT_TRUE(store_.get_upstream("t.b", {.project_id = "p", .datasource_id = "ds2"}).empty());
}

TEST_F(KuzuQueries, LineageEdgesAmongReachableNames) {
  store_.save_graph(chain("a1", {"t.a", "t.b", "t.c"}), "p");
  store_.save_graph(chain("a2", {"t.a", "t.b"}), "q");  // same names, another project
  store_.save_graph(chain("a3", {"u.z", "t.a"}), "q");  // from a name outside the set
  // From the t.b of "p" the reachable names are t.a, t.b and t.c. The edge of a2 joins two of them
  // and is returned despite its project; the edge of a3 starts at u.z, which is not among them.
  const auto edges = store_.get_lineage_edges("t.b", {.project_id = "p"});
  std::set<std::pair<std::string, std::string>> ends;
  for (const Json& edge : edges) {
    ends.emplace(edge["source_id"], edge["target_id"]);
    EXPECT_EQ(edge["confidence"], 1.0);
    EXPECT_EQ(edge["metadata"], Json::object());
    EXPECT_EQ(edge["id"], edge["edge_id"]);
  }
  EXPECT_EQ(ends, (std::set<std::pair<std::string, std::string>>{
                      {"a1::t.a", "a1::t.b"}, {"a1::t.b", "a1::t.c"}, {"a2::t.a", "a2::t.b"}}));
  EXPECT_EQ(edges.size(), 3u);
  // Stops the test before edges[0] is read from an empty vector.
  ASSERT_FALSE(edges.empty());
  std::vector<std::string> keys;
  for (const auto& [key, value] : edges[0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "edge_id", "source_id", "target_id", "type",
                                            "transform_expr", "confidence", "sql_start", "sql_end",
                                            "analysis_id", "metadata"}));
  EXPECT_TRUE(store_.get_lineage_edges("no.such").empty());
}

TEST_F(KuzuQueries, EdgeRecordsDeduplicateOnEndsAndType) {
  LineageGraph graph = chain("a1", {"t.a", "t.b"});
  graph.edges[0].id = "";  // stored with an empty edge id
  // Has the same ends and type as the chain's edge, so only one of the two may come back. The
  // FILTER edge below differs in type and must survive.
  graph.add_edge(LineageEdge{.id = "dup", .source_id = "t.a", .target_id = "t.b"});
  graph.add_edge(
      LineageEdge::create({.source_id = "t.a", .target_id = "t.b", .type = EdgeType::FILTER}));
  store_.save_graph(graph, "p", "ds");
  for (const auto& edges :
       {store_.get_lineage_edges("t.a"), store_.get_edges_by_datasource("ds")}) {
    ASSERT_EQ(edges.size(), 2u);
    std::multiset<std::string> types;
    for (const Json& edge : edges) types.insert(edge["type"].get<std::string>());
    EXPECT_EQ(types, (std::multiset<std::string>{"DIRECT", "FILTER"}));
  }
  auto all = store_.get_edges_by_datasource("ds");
  const auto direct =
      std::find_if(all.begin(), all.end(), [](const Json& e) { return e["type"] == "DIRECT"; });
  ASSERT_NE(direct, all.end());
  // Kuzu's result order is the store's order; whichever DIRECT record came first is kept.
  if ((*direct)["edge_id"] == "") {
    EXPECT_EQ((*direct)["id"], "a1::t.a->a1::t.b");
  }
}

TEST_F(KuzuQueries, CrossProjectSearchFindsEverySavedNode) {
  store_.save_graph(chain("a1", {"t.a", "t.b"}), "p");
  store_.save_graph(chain("a2", {"t.a", "t.c"}), "q");
  auto results = store_.cross_project_search("t.a");
  ASSERT_EQ(results.size(), 2u);
  // The query sets no order, so the results are sorted by analysis before they are checked by
  // index.
  std::sort(results.begin(), results.end(),
            [](const auto& l, const auto& r) { return l.analysis_id < r.analysis_id; });
  EXPECT_EQ(results[0].project_id, "p");
  EXPECT_EQ(results[0].analysis_id, "a1");
  EXPECT_EQ(results[0].direction, "match");
  EXPECT_EQ(results[0].node.id, "a1::t.a");
  EXPECT_EQ(results[1].project_id, "q");
  EXPECT_TRUE(store_.cross_project_search("t.zz").empty());
}

TEST_F(KuzuQueries, SearchByTextIsASubstringTestThatKeepsCase) {
  LineageGraph graph;
  graph.id = "a1";
  graph.dialect = "ansi";
  graph.sql = "x";
  graph.add_node(column("orders", "id"));
  graph.add_node(LineageNode::create({.type = lineage::NodeType::COLUMN,
                                      .name = "id",
                                      .table = "orders",
                                      .schema_name = "sales"}));
  graph.add_node(column("old_orders", "id"));
  graph.add_node(column("items", "id"));
  store_.save_graph(graph, "p");
  // Matches id in orders, sales.orders and old_orders, but not in items.
  EXPECT_EQ(store_.search_nodes_by_prefix("orders.").size(), 3u);
  EXPECT_TRUE(store_.search_nodes_by_prefix("ORDERS.").empty());
  EXPECT_EQ(store_.search_nodes_by_prefix("").size(), 4u);
}

TEST_F(KuzuQueries, DatasourceListingsWithAndWithoutSchema) {
  LineageGraph graph;
  graph.id = "a1";
  graph.dialect = "ansi";
  graph.sql = "x";
  const auto in_schema = [](std::string schema, std::string name) {
    return LineageNode::create({.type = lineage::NodeType::COLUMN,
                                .name = std::move(name),
                                .table = "t",
                                .schema_name = std::move(schema)});
  };
  graph.add_node(in_schema("s1", "a"));
  graph.add_node(in_schema("s1", "b"));
  graph.add_node(in_schema("s2", "c"));
  graph.add_edge(LineageEdge::create({.source_id = "s1.t.a", .target_id = "s1.t.b"}));
  graph.add_edge(LineageEdge::create({.source_id = "s1.t.b", .target_id = "s2.t.c"}));
  store_.save_graph(graph, "p", "ds");
  // Its nodes carry no data source, so they must stay out of the listings for "ds" below.
  store_.save_graph(chain("a2", {"t.a", "t.b"}), "p");  // no data source

  EXPECT_EQ(store_.get_nodes_by_datasource("ds").size(), 3u);
  EXPECT_EQ(store_.get_nodes_by_datasource("ds", "").size(), 3u);
  EXPECT_EQ(ids(store_.get_nodes_by_datasource("ds", "s1")),
            (std::set<std::string>{"a1::s1.t.a", "a1::s1.t.b"}));
  EXPECT_TRUE(store_.get_nodes_by_datasource("other").empty());
  EXPECT_EQ(store_.get_edges_by_datasource("ds").size(), 2u);
  // The edge from s1.t.b to s2.t.c drops out because its target lies in another schema.
  const auto s1 = store_.get_edges_by_datasource("ds", "s1");
  ASSERT_EQ(s1.size(), 1u);
  EXPECT_EQ(s1[0]["target_id"], "a1::s1.t.b");
}

// A read of many statements under one scope: a save that comes meanwhile waits while the read's
// hold lasts, and the read's later statements do not wait for that save (they would, statement
// by statement, without the scope, and deadlock with a scope that took the hold again).
TEST_F(KuzuQueries, AReadScopeHoldsSavesOffWhileItsHoldLasts) {
  store_.save_graph(chain("a1", {"t.a", "t.b"}), "p");
  KuzuBackend writer((tmp_.path() / "g.db").string());
  std::atomic<bool> saved{false};
  std::thread save;
  {
    // A minute is far longer than the test's reads and its pause, so the hold should not fall due
    // while the save waits.
    const kuzu::ReadScope reading(store_.connection(), std::chrono::minutes(1));
    EXPECT_EQ(ids(store_.get_upstream("t.b")), (std::set<std::string>{"a1::t.a"}));
    save = std::thread([&] {
      writer.save_graph(chain("a2", {"t.b", "t.c"}), "p");
      saved = true;
    });
    // Gives the thread time to reach the store; without the pause the next check could pass merely
    // because the save had not begun.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The checks are EXPECT while the thread runs: a failed ASSERT would return from the test, and
    // destroying a std::thread that is still joinable ends the process.
    EXPECT_FALSE(saved);
    EXPECT_EQ(ids(store_.get_upstream("t.b")), (std::set<std::string>{"a1::t.a"}));
    // A write of its own would wait for the scope: it is refused.
    EXPECT_THROW(store_.create_project("q"), kuzu::KuzuError);
  }
  // Must come after the block that holds the scope. A join inside it would wait for the save while
  // the save waits for the scope.
  save.join();
  EXPECT_TRUE(saved);
  EXPECT_EQ(ids(store_.get_downstream("t.b")), (std::set<std::string>{"a2::t.c"}));
  writer.close();
}

// Once its hold is due, the read lets a waiting save go between two of its statements, and its
// next statement reads what the save wrote.
TEST_F(KuzuQueries, AReadScopeLetsAWaitingSaveGoOnceItsHoldIsDue) {
  store_.save_graph(chain("a1", {"t.a", "t.b"}), "p");
  KuzuBackend writer((tmp_.path() / "g.db").string());
  std::atomic<bool> saved{false};
  std::thread save;
  {
    // A hold of zero is due at once, so the save may go in between any two statements of the loop
    // below.
    const kuzu::ReadScope reading(store_.connection(), std::chrono::milliseconds(0));
    EXPECT_EQ(ids(store_.get_upstream("t.b")), (std::set<std::string>{"a1::t.a"}));
    save = std::thread([&] {
      writer.save_graph(chain("a2", {"t.b", "t.c"}), "p");
      saved = true;
    });
    // Each pass runs one statement and so offers the save a gap. The count keeps a save that never
    // gets in from hanging the loop: it gives up after 500 passes, about five seconds of sleep.
    for (int statement = 0; statement < 500 && !saved; ++statement) {
      store_.get_upstream("t.b");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(saved);
    // Read under the same scope, which shows that the scope is not tied to the state it first saw.
    EXPECT_EQ(ids(store_.get_downstream("t.b")), (std::set<std::string>{"a2::t.c"}));
  }
  save.join();
  writer.close();
}

}  // namespace
}  // namespace ostrel::storage
