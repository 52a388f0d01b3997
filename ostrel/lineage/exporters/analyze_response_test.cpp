/*
 * Pins down which nodes and edges of a lineage graph reach the analysis result, in which order,
 * and with which fields. Small graphs built by `node` and `edge` go through
 * `build_analyze_response`, and a table of cases states the ids expected back. A larger graph goes
 * through `shown_graph` at several thread counts, with the one-thread selection as the reference.
 * The last two tests look past the selection, at the values carried into the wire records and at a
 * graph without nodes.
 */
#include "ostrel/lineage/exporters/analyze_response.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/exporters/wire_records_test.hpp"

namespace ostrel::lineage::exporters {
namespace {

using ostrel::lineage::EdgeType;
using ostrel::lineage::LineageEdge;
using ostrel::lineage::LineageGraph;
using ostrel::lineage::LineageNode;
using ostrel::lineage::NodeType;

// A node given by id; the fqn is the id unless said otherwise.
LineageNode node(std::string id, NodeType type, std::optional<std::string> parent = std::nullopt,
                 std::string table = "", std::string fqn = "") {
  LineageNode out;
  // Must run before `id` is moved from on the next line. An fqn given apart from the id is what
  // lets a case reach containers that a column's parent names by fqn only.
  out.fqn = fqn.empty() ? id : fqn;
  out.id = std::move(id);
  out.type = type;
  out.name = out.id;
  out.parent_id = std::move(parent);
  // Stays empty by default, so a node counts as naming itself only when a case passes parent and
  // table alike and both equal the fqn, as in `node("v", NodeType::VARIABLE, "v", "v")`.
  out.table = std::move(table);
  return out;
}

LineageEdge edge(std::string source, std::string target, EdgeType type = EdgeType::DIRECT) {
  LineageEdge out;
  // Built while both ends still hold their text; the moves below empty them. The expected edge
  // lists use this form, such as "a->b".
  out.id = source + "->" + target;
  out.source_id = std::move(source);
  out.target_id = std::move(target);
  out.type = type;
  return out;
}

// One small graph and the selection it must give. `name` also becomes the test's name, so it has
// to be unique and made of letters, digits and underscores.
struct Case {
  std::string name;
  std::vector<LineageNode> nodes;
  std::vector<LineageEdge> edges;
  std::vector<std::string> shown_nodes;  // ids in output order
  std::vector<std::string> shown_edges;  // edge ids in output order
};

// Expected node order follows the stages of the selection: nodes chosen on their own merit in
// graph order, then containers of shown columns, then downstream neighbours, then upstream ones.
// In `UpstreamNeighboursComeLast` the CTE "a" is chosen first, the downstream pass adds "dst" over
// a->dst, and the upstream pass adds "src" over src->a, although "src" stands before "dst" in the
// graph.
std::vector<Case> cases() {
  // Edge order matters because each direction gets a single pass. With a->b before b->c, "b" is
  // already visible when b->c is reached, so "c" follows; with the two swapped, b->c is passed
  // while "b" is still hidden, and "c" stays out.
  return {
      {"ContainersOfColumnsFollowTheFirstSelection",
       {node("t", NodeType::TABLE), node("t.a", NodeType::COLUMN, "t"),
        node("t.b", NodeType::COLUMN, "t")},
       {edge("t.a", "t.b")},
       {"t.a", "t.b", "t"},
       {"t.a->t.b"}},
      {"LoneTableAndItsEdgesStayHidden",
       {node("t", NodeType::TABLE), node("u", NodeType::TABLE)},
       {edge("t", "u")},
       {},
       {}},
      {"SelfNamedVariableIsHidden",
       {node("v", NodeType::VARIABLE, "v", "v"), node("w", NodeType::VARIABLE)},
       {},
       {"w"},
       {}},
      {"SelfNamedVariableReturnsAsAColumnContainer",
       {node("v", NodeType::VARIABLE, "v", "v"), node("v.f", NodeType::COLUMN, "v")},
       {},
       {"v.f", "v"},
       {}},
      {"TriggerAndRenameEndsShowWhateverTheirKind",
       {node("c", NodeType::COLUMN), node("t", NodeType::TABLE, "t", "t"),
        node("r", NodeType::TRIGGER)},
       {edge("c", "t", EdgeType::RENAME), edge("r", "c", EdgeType::TRIGGER)},
       {"c", "t", "r"},
       {"c->t", "r->c"}},
      {"ParentlessColumnIsNeverANeighbour",
       {node("lit", NodeType::LITERAL), node("c", NodeType::COLUMN)},
       {edge("lit", "c")},
       {"lit"},
       {}},
      {"DownstreamPassWidensAsItGoes",
       {node("a", NodeType::CTE), node("b", NodeType::TABLE), node("c", NodeType::TABLE)},
       {edge("a", "b"), edge("b", "c")},
       {"a", "b", "c"},
       {"a->b", "b->c"}},
      {"AnEdgePassedIsNotVisitedAgain",
       {node("a", NodeType::CTE), node("b", NodeType::TABLE), node("c", NodeType::TABLE)},
       {edge("b", "c"), edge("a", "b")},
       {"a", "b"},
       {"a->b"}},
      {"UpstreamNeighboursComeLast",
       {node("a", NodeType::CTE), node("src", NodeType::TABLE), node("dst", NodeType::TABLE)},
       {edge("src", "a"), edge("a", "dst")},
       {"a", "dst", "src"},
       {"src->a", "a->dst"}},
      // The container is named by its fqn: shown once, at its own place.
      {"ContainerNamedByFqnIsNotAddedTwice",
       {node("tid", NodeType::TABLE, "db", "", "db.t"), node("db.t.a", NodeType::COLUMN, "db.t")},
       {},
       {"tid", "db.t.a"},
       {}},
      // "x" is the id of a hidden table and the fqn of an earlier one: the earlier one is shown.
      {"ContainerMatchedByAnEarlierFqnWinsOverAnId",
       {node("a", NodeType::TABLE, std::nullopt, "", "x"), node("x", NodeType::TABLE, "x", "x"),
        node("x.c", NodeType::COLUMN, "x")},
       {},
       {"x.c", "a"},
       {}},
      // Parents named by no node id, one of them by no node at all, each looked up once.
      {"ParentsNamedOnlyByFqnOrByNothing",
       {node("tid", NodeType::TABLE, std::nullopt, "", "db.t"),
        node("db.t.a", NodeType::COLUMN, "db.t"), node("m.a", NodeType::COLUMN, "missing"),
        node("db.t.b", NodeType::COLUMN, "db.t")},
       {},
       {"db.t.a", "m.a", "db.t.b", "tid"},
       {}},
      {"ContainersInTheOrderTheirColumnsAppear",
       {node("t2", NodeType::TABLE), node("t1", NodeType::TABLE),
        node("t1.a", NodeType::COLUMN, "t1"), node("t2.a", NodeType::COLUMN, "t2"),
        node("t1.b", NodeType::COLUMN, "t1")},
       {},
       {"t1.a", "t2.a", "t1.b", "t1", "t2"},
       {}},
      {"DuplicateIdsAreNotMerged",
       {node("x", NodeType::CTE), node("x", NodeType::CTE)},
       {edge("x", "x")},
       {"x", "x"},
       {"x->x"}},
  };
}

class Visibility : public ::testing::TestWithParam<Case> {};

TEST_P(Visibility, ShowsTheExpectedNodesAndEdgesInOrder) {
  const Case& c = GetParam();
  LineageGraph graph;
  for (const LineageNode& n : c.nodes) graph.add_node(n);
  for (const LineageEdge& e : c.edges) graph.add_edge(e);
  const AnalyzeResponse response = build_analyze_response(graph);
  std::vector<std::string> nodes;
  for (const auto& n : response.nodes) nodes.push_back(n.id);
  std::vector<std::string> edges;
  for (const auto& e : response.edges) edges.push_back(e.id);
  // Compares whole lists, so a wrong order, a missing id or a container added twice all fail.
  EXPECT_EQ(nodes, c.shown_nodes);
  EXPECT_EQ(edges, c.shown_edges);
}

INSTANTIATE_TEST_SUITE_P(Builder, Visibility, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// Enough nodes and edges to be numbered and looked up on several threads, some edges to ends no
// node has, some ids on two nodes: the threads must choose what one thread chooses.
TEST(ShownGraph, ThreadsChooseWhatOneThreadChooses) {
  // Holds 300 tables, 20000 columns and literals and 1539 CTEs, 21839 nodes in all. At 4096 items
  // a thread that allows up to five shards for numbering ids, and the 20000 edges up to five runs.
  LineageGraph graph;
  for (int i = 0; i < 300; ++i) graph.add_node(node("t" + std::to_string(i), NodeType::TABLE));
  for (int i = 0; i < 20000; ++i) {
    const std::string table = "t" + std::to_string(i % 300);
    const std::string id = table + ".c" + std::to_string(i);
    // Every eleventh node is a column with a parent. As 11 and 300 share no factor, those columns
    // reach all 300 tables, which are shown only as their containers.
    graph.add_node(node(id, i % 11 == 0 ? NodeType::COLUMN : NodeType::LITERAL,
                        i % 11 == 0 ? std::optional(table) : std::nullopt));
    graph.add_edge(edge(id, i % 5 == 0 ? "missing" : "t" + std::to_string(i % 7)));
    if (i % 13 == 0) graph.add_node(node(id, NodeType::CTE));  // a second node of one id
  }
  // The default options ask for one thread. The result points into `graph`, which therefore has to
  // outlive it.
  const ShownGraph one = shown_graph(graph);
  // Guards against a comparison of trivial selections. Every source and table is shown, so just
  // the fifth of the edges that lead to "missing" drops out: 16000 of 20000 remain.
  ASSERT_GT(one.edges.size(), 1000u);
  ASSERT_LT(one.edges.size(), graph.edges.size());
  for (unsigned threads : {2u, 3u, 8u}) {
    // The count asked for is capped by the machine's hardware threads, so on a single-core machine
    // these rounds also run on one thread.
    const ShownGraph several = shown_graph(graph, {.threads = threads});
    // Positions are compared, not ids, so a mix-up between two nodes sharing an id would show.
    EXPECT_EQ(several.nodes, one.nodes) << threads;
    EXPECT_EQ(several.edges, one.edges) << threads;
  }
}

TEST(BuildAnalyzeResponse, CarriesEveryFieldRelationWarningAndTheTree) {
  LineageGraph graph;
  graph.dialect = "mysql";
  graph.sql = "select 1";
  // Its parent "t" is no node here; having a parent at all is enough to show the column, which
  // makes it `nodes[0]`.
  LineageNode column = node("t.a", NodeType::COLUMN, "t", "t");
  column.schema_name = "s";
  column.data_type = "int";
  column.ordinal = 3;
  column.metadata = Json::object({{"k", "v"}});
  graph.add_node(column);
  // Neither end is a node of the graph: relations are copied whole, without regard to what is
  // shown.
  graph.relations.push_back({.id = "r1",
                             .type = ostrel::lineage::RelationType::SYNONYM_OF,
                             .source_id = "hidden1",
                             .target_id = "hidden2"});
  graph.warnings.push_back({.code = "PARSE_ERROR", .message = "bad", .position = {{1, 2, 3, 4}}});
  // Set so that the last check can prove the graph's own metadata stays out of the result.
  graph.metadata = Json::object({{"not", "sent"}});
  graph.metadata_tree.push_back({.type = "server",
                                 .name = "s1",
                                 .fqn = "s1",
                                 .children = {{.type = "database", .name = "d", .fqn = "s1.d"}}});

  const Json out = wire_records_value(build_analyze_response(graph));
  EXPECT_EQ(out["analysis_id"], graph.id);
  EXPECT_EQ(out["dialect"], "mysql");
  EXPECT_EQ(out["sql"], "select 1");
  EXPECT_EQ(out["nodes"][0]["schema_name"], "s");
  EXPECT_FALSE(out["nodes"][0].contains("schema"));
  EXPECT_EQ(out["nodes"][0]["data_type"], "int");
  EXPECT_EQ(out["nodes"][0]["ordinal"], 3);
  EXPECT_EQ(out["nodes"][0]["metadata"]["k"], "v");
  EXPECT_EQ(out["relations"][0]["type"], "SYNONYM_OF");
  EXPECT_EQ(out["warnings"][0]["position"], Json::array({1, 2, 3, 4}));
  EXPECT_EQ(out["metadata_tree"][0]["children"][0]["fqn"], "s1.d");
  EXPECT_FALSE(out.contains("metadata"));
}

TEST(BuildAnalyzeResponse, EmptyGraphKeepsItsIdentity) {
  LineageGraph graph;
  graph.dialect = "tsql";
  const AnalyzeResponse response = build_analyze_response(graph);
  // The test sets neither id nor creation time, so both are compared with what the graph itself
  // holds.
  EXPECT_EQ(response.analysis_id, graph.id);
  EXPECT_EQ(response.created_at, graph.created_at);
  EXPECT_TRUE(response.nodes.empty());
  EXPECT_TRUE(response.edges.empty());
  EXPECT_TRUE(response.metadata_tree.empty());
}

}  // namespace
}  // namespace ostrel::lineage::exporters
