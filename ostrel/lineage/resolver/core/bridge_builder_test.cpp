/*
 * Runs each connecting pattern against a real GraphBuilder and a fake resolver, then reads the
 * edges back from the LineageGraph the builder writes to. Expected edges are mostly compared as
 * short texts in the order they were written, so order is part of what is checked. Because the
 * graph does not store an identical edge twice, cases that count edges use separate targets or a
 * fresh graph, or allow for the repeats.
 */
#include "ostrel/lineage/resolver/core/bridge_builder.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Resolves each expression to the sources filed under its SQL text, and counts the calls.
class FakeResolver : public ExpressionResolving {
 public:
  // The scope plays no part. A null expression gives no sources and is not counted, and a text
  // with nothing filed under it gives an empty list.
  std::vector<ResolvedNode> resolve(const sqlkit::Expr* expr, Scope&) override {
    if (expr == nullptr) return {};
    ++calls;
    auto found = sources.find(expr->sql());
    return found == sources.end() ? std::vector<ResolvedNode>{} : found->second;
  }
  std::string expr_sql_text(const sqlkit::Expr& expr) const override { return expr.sql(); }

  // Keys have to match what sql() renders, spacing included, as in "a > b"; a key that differs
  // makes the expression look constant.
  std::map<std::string, std::vector<ResolvedNode>> sources;
  int calls = 0;
};

class BridgeBuilderTest : public ::testing::Test {
 protected:
  // The fqn also serves as the node's id, which is why edge texts can be written with the plain
  // names. Tests hold the returned pointers while they add more nodes.
  LineageNode* column(const std::string& fqn) { return &graph.add_node({.name = fqn, .fqn = fqn}); }
  // Source, target and type are always shown, as in "a->x:DIRECT"; a transform text follows in
  // brackets and a condition after a question mark, each only when present.
  std::vector<std::string> edge_texts() const {
    std::vector<std::string> texts;
    for (const LineageEdge& edge : lineage.edges) {
      texts.push_back(edge.source_id + "->" + edge.target_id + ":" +
                      std::string(to_string(edge.type)) +
                      (edge.transform_expr.empty() ? "" : "[" + edge.transform_expr + "]") +
                      (edge.condition ? "?" + *edge.condition : ""));
    }
    return texts;
  }

  // The order of these members matters: the graph builder takes the lineage and the context, and
  // the bridge takes the resolver and the graph, so each has to be declared after what it refers
  // to.
  LineageGraph lineage{.dialect = "generic", .sql = ""};
  ResolutionContext context;
  GraphBuilder graph{lineage, context};
  FakeResolver resolver;
  BridgeBuilder bridge{resolver, graph};
  Scope scope;
};

TEST_F(BridgeBuilderTest, ExpressionSourcesAreMergedByNodeAndWrittenSourceBySource) {
  LineageNode* a = column("a");
  LineageNode* b = column("b");
  LineageNode* x = column("x");
  LineageNode* y = column("y");
  LineageNode* z = column("z");
  // With either list empty nothing is written, whatever the other one holds.
  bridge.connect_expr_to_target({{.node = a}, {.node = b}}, {});
  bridge.connect_expr_to_target({}, {x});
  EXPECT_TRUE(lineage.edges.empty());

  // Four sources merge into two. The first a has no text, so the third entry replaces it and
  // brings its TRANSFORM type and its condition c along. The source b keeps AGGREGATION against
  // the default, and having no condition it takes "on".
  bridge.connect_expr_to_target(
      {{.node = a},
       {.node = b, .edge_type = EdgeType::AGGREGATION, .transform_expr = "sum(b)"},
       {.node = a, .edge_type = EdgeType::TRANSFORM, .transform_expr = "ä+1", .condition = "c"},
       {.node = a, .transform_expr = "a+2"}},  // as long in code points: the earlier one stays
      {x, y, z}, {.default_type = EdgeType::TRANSFORM, .condition = "on"});
  // All edges of a come before those of b although the winning record for a was listed after b,
  // because a repeated node keeps its first place.
  EXPECT_THAT(edge_texts(),
              ElementsAre("a->x:TRANSFORM[ä+1]?c", "a->y:TRANSFORM[ä+1]?c", "a->z:TRANSFORM[ä+1]?c",
                          "b->x:AGGREGATION[sum(b)]?on", "b->y:AGGREGATION[sum(b)]?on",
                          "b->z:AGGREGATION[sum(b)]?on"));
}

TEST_F(BridgeBuilderTest, DefaultTypeAndMetadataRules) {
  LineageNode* a = column("a");
  LineageNode* b = column("b");
  LineageNode* x = column("x");
  // The untyped b falls back to DIRECT since no default is given.
  bridge.connect_expr_to_target({{.node = a}, {.node = b, .edge_type = std::nullopt}}, {x},
                                {.metadata = {{"join_type", "LEFT"}}});
  // The first call already drew a->x, but this edge has another type and text, so it is stored
  // beside the first.
  bridge.connect_expr_to_target({{.node = a, .transform_expr = "t"}}, {x},
                                {.default_type = EdgeType::JOIN});
  EXPECT_THAT(edge_texts(), ElementsAre("a->x:DIRECT", "b->x:DIRECT", "a->x:JOIN[t]"));
  EXPECT_EQ(lineage.edges[0].metadata, (Json{{"join_type", "LEFT"}}));
  // Options without metadata leave an empty object on the stored edge, not null.
  EXPECT_EQ(lineage.edges[2].metadata, Json::object());
}

TEST_F(BridgeBuilderTest, OneSourceToOneTargetDrawsTheEdgeTheListFormDraws) {
  LineageNode* a = column("a");
  std::vector<ResolvedNode> sources = {
      {.node = a},
      {.node = a, .edge_type = std::nullopt},
      {.node = a, .edge_type = EdgeType::AGGREGATION, .transform_expr = "sum(a)"},
      {.node = a, .transform_expr = "t", .condition = "own"},
  };
  // All three options are set so that each source shows which of its own values win: only the last
  // one has a condition, and only the third has a type that the default leaves alone.
  ConnectOptions options{
      .default_type = EdgeType::JOIN, .condition = "on", .metadata = {{"join_kind", "LEFT"}}};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // Fresh targets in each round keep the graph from folding an edge into an earlier one, so
    // exactly three are added per round.
    std::string n = std::to_string(i);
    LineageNode* listed_target = column("x" + n);
    LineageNode* single_target = column("y" + n);
    LineageNode* plain_target = column("z" + n);
    std::size_t first = lineage.edges.size();
    bridge.connect_expr_to_target({sources[i]}, {listed_target}, options);
    bridge.connect_expr_to_target(sources[i], *single_target, options);
    // Left to the default options, this call shows that nothing carries over from the call before
    // it.
    bridge.connect_expr_to_target(sources[i], *plain_target);
    ASSERT_EQ(lineage.edges.size(), first + 3);
    const LineageEdge& listed = lineage.edges[first];
    const LineageEdge& single = lineage.edges[first + 1];
    EXPECT_EQ(single.type, listed.type) << i;
    EXPECT_EQ(single.transform_expr, listed.transform_expr) << i;
    EXPECT_EQ(single.condition, listed.condition) << i;
    EXPECT_EQ(single.metadata, listed.metadata) << i;
    EXPECT_EQ(single.target_id, single_target->id) << i;
    EXPECT_EQ(lineage.edges[first + 2].metadata, Json::object()) << i;
  }
  // The last edge comes from the call without options, so its condition can only be the source's
  // own.
  EXPECT_EQ(lineage.edges.back().condition, "own");
}

TEST_F(BridgeBuilderTest, PositionalPatternsPairByIndex) {
  LineageNode* a = column("a");
  LineageNode* b = column("b");
  LineageNode* x = column("x");
  LineageNode* y = column("y");
  LineageNode* z = column("z");
  // A plain ResolvedNode is already DIRECT, so the default does not touch a; only the untyped b
  // becomes TRANSFORM. The third target has no source and gets no edge.
  bridge.connect_expr_to_targets_one_to_one({{.node = a}, {.node = b, .edge_type = std::nullopt}},
                                            {x, y, z}, EdgeType::TRANSFORM);
  EXPECT_THAT(edge_texts(), ElementsAre("a->x:DIRECT", "b->y:TRANSFORM"));

  // A second graph starts with no edges, so counts and indices below begin at 0. Nodes of the
  // first graph can still be used, because an edge takes only their ids.
  LineageGraph fresh{.dialect = "generic", .sql = ""};
  GraphBuilder fresh_graph{fresh, context};
  BridgeBuilder calls{resolver, fresh_graph};
  sqlkit::ParseResult args = sqlkit::parse_one("SELECT f(a, b, c)");
  std::vector<const sqlkit::Expr*> call_args;
  // The first item of the SELECT is the call itself, and its expressions are the arguments. The
  // pointers refer into args, which has to outlive them.
  for (const sqlkit::Expr* arg : args.statements[0]->expressions()[0]->expressions()) {
    call_args.push_back(arg);
  }
  resolver.sources["a"] = {{.node = a, .transform_expr = "a"}};
  resolver.sources["b"] = {{.node = b}, {.node = a, .edge_type = EdgeType::TRANSFORM}};
  calls.connect_args_to_params(call_args, {x, y}, scope, EdgeType::FILTER);
  EXPECT_EQ(resolver.calls, 2);  // the third argument has no parameter
  // One edge comes from the first argument and two from the second. The last keeps its own
  // TRANSFORM although the default is FILTER.
  ASSERT_EQ(fresh.edges.size(), 3u);
  EXPECT_EQ(fresh.edges[0].transform_expr, "a");
  EXPECT_EQ(fresh.edges[2].type, EdgeType::TRANSFORM);
}

TEST_F(BridgeBuilderTest, FunctionOutputsFeedCallersPairwiseOrAllToAll) {
  LineageNode* r1 = column("r1");
  LineageNode* r2 = column("r2");
  LineageNode* x = column("x");
  LineageNode* y = column("y");
  LineageNode* z = column("z");
  bridge.connect_func_output_to_caller({r1, r2}, {x, y}, "f()");
  EXPECT_EQ(lineage.edges.size(), 2u);
  // Uneven counts switch to all-to-all, which draws r1->x and r2->y again along with four new
  // edges.
  bridge.connect_func_output_to_caller({r1, r2}, {x, y, z}, "f()");
  EXPECT_EQ(lineage.edges.size(), 6u);  // two of the six exist already
  // One output and no targets also counts as uneven, and the empty inner loop writes nothing.
  bridge.connect_func_output_to_caller({r1}, {});
  EXPECT_EQ(lineage.edges.size(), 6u);
  for (const LineageEdge& edge : lineage.edges) EXPECT_EQ(edge.type, EdgeType::TRANSFORM);
  EXPECT_EQ(lineage.edges[0].transform_expr, "f()");
}

TEST_F(BridgeBuilderTest, TableToTableWithoutAnIntermediateIsAllToAll) {
  ColumnMap sources{{"a", column("s.a")}, {"b", column("s.b")}};
  ColumnMap targets{{"x", column("t.x")}, {"y", column("t.y")}, {"z", column("t.z")}};
  // Two sources and three targets give 2 * 3 = 6 edges.
  EXPECT_TRUE(bridge.connect_table_to_table(sources, targets).empty());
  EXPECT_EQ(lineage.edges.size(), 6u);
}

TEST_F(BridgeBuilderTest, TableToTableThroughAnIntermediateInheritsPositions) {
  LineageNode* a = column("s.a");
  LineageNode* b = column("s.b");
  // The edges into s.a are an unpositioned one, then 10-20, then 30-40, so 10-20 is the position
  // to inherit. s.b has only a start of 0 and no end.
  graph.add_edge({.source_id = "up", .target_id = "s.a"});
  graph.add_edge({.source_id = "up2", .target_id = "s.a", .sql_start = 10, .sql_end = 20});
  graph.add_edge({.source_id = "up3", .target_id = "s.a", .sql_start = 30, .sql_end = 40});
  graph.add_edge({.source_id = "up", .target_id = "s.b", .sql_start = 0});
  ColumnMap sources{{"a", a}, {"b", b}};
  ColumnMap targets{{"x", column("t.x")}, {"y", column("t.y")}, {"z", column("t.z")}};
  std::vector<LineageNode*> middle =
      bridge.connect_table_to_table(sources, targets, EdgeType::UNION, "u");
  ASSERT_EQ(middle.size(), 2u);
  EXPECT_EQ(middle[0]->fqn, "u.a");
  EXPECT_EQ(middle[0]->parent_id, "u");
  EXPECT_EQ(graph.get_node_by_fqn("u")->type, NodeType::SUBQUERY);
  std::vector<std::string> texts = edge_texts();
  // Skips the four edges set up above, so index 4 is the first one the bridge wrote.
  std::vector<std::string> tail(texts.begin() + 4, texts.end());
  // Only two intermediates exist, so the third target, t.z, is left without an edge.
  EXPECT_THAT(tail,
              ElementsAre("s.a->u.a:UNION", "s.b->u.b:UNION", "u.a->t.x:UNION", "u.b->t.y:UNION"));
  const LineageEdge& a_in = lineage.edges[4];
  EXPECT_EQ(a_in.sql_start, 10);
  EXPECT_EQ(a_in.sql_end, 20);
  EXPECT_EQ(lineage.edges[5].sql_start, 0);  // a start of 0 is a position
  EXPECT_FALSE(lineage.edges[5].sql_end.has_value());
  EXPECT_EQ(lineage.edges[6].sql_start, 10);  // inherited through the intermediate

  std::size_t nodes = lineage.nodes.size();
  // Comparing pointers shows that a second run under the same name gets the existing columns back
  // rather than equal copies.
  EXPECT_EQ(bridge.connect_table_to_table(sources, targets, EdgeType::UNION, "u"), middle);
  EXPECT_EQ(lineage.nodes.size(), nodes);
}

TEST_F(BridgeBuilderTest, PositionLookupsAgreeWithAScanOfTheEdgeList) {
  graph.add_edge({.source_id = "a", .target_id = "n"});
  graph.add_edge({.source_id = "b", .target_id = "n", .sql_start = 10, .sql_end = 20});
  // Written straight into the edge list, past the builder, so the lookup has to read the edge as
  // it is now and not a position noted when it was added.
  lineage.edges[0].sql_start = 5;  // a position backfilled later counts
  for (std::string_view id : {"n", "missing"}) {
    EXPECT_EQ(propagate_sql_position(graph, id), propagate_sql_position(lineage, id)) << id;
  }
  // The first edge now wins over 10-20, and its missing end is not filled from the second edge.
  EXPECT_THAT(propagate_sql_position(graph, "n"), Pair(5, std::nullopt));
}

TEST_F(BridgeBuilderTest, FilterConditionsWriteOneFilterEdgePerSource) {
  LineageNode* a = column("a");
  LineageNode* b = column("b");
  LineageNode& star = graph.get_or_create_star_node("__result__");
  sqlkit::ParseResult parse = sqlkit::parse_one("SELECT 1 HAVING a > b");
  const sqlkit::Expr* condition = parse.statements[0]->find(sqlkit::exp::GT);
  // The third source repeats a. Once type and transform text are set aside, it gives the same
  // FILTER edge as the first, so only two edges remain.
  resolver.sources["a > b"] = {{.node = a, .edge_type = EdgeType::AGGREGATION},
                               {.node = b, .transform_expr = "t"},
                               {.node = a}};
  bridge.connect_filter_condition(*condition, star, scope);
  EXPECT_THAT(edge_texts(),
              ElementsAre("a->__result__.*:FILTER?a > b", "b->__result__.*:FILTER?a > b"));
  // Nothing is filed under this condition, so it stands for one that reads no column, and the edge
  // count stays at 2.
  sqlkit::ParseResult constant = sqlkit::parse_one("SELECT 1 HAVING 1 = 1");
  bridge.connect_filter_condition(*constant.statements[0]->find(sqlkit::exp::EQ), star, scope);
  EXPECT_EQ(lineage.edges.size(), 2u);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
