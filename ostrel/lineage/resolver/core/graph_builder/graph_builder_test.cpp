/*
 * Checks how GraphBuilder fills a LineageGraph it does not own: nodes are found again by fqn,
 * edges by a key of several fields, and both are compared by address to tell a reused entry from a
 * new one. The fixture's builder writes into the fixture's graph, so a test reads results from
 * either side, or puts entries in the graph directly to see how the builder picks them up. The
 * context, statement_meta and branch_meta are changed between calls, since what a call yields
 * depends on their values at that moment. Edge ids are derived apart from the lookup key and are
 * settled in a last step.
 */
#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ostrel/util/errors.hpp"

namespace ostrel::lineage::resolver {
namespace {

// GoogleTest builds a new fixture for each test, so nothing carries over. The builder must stay
// declared last: it is constructed from graph and context, and members are initialised in order of
// declaration.
class GraphBuilderTest : public ::testing::Test {
 protected:
  LineageGraph graph{.dialect = "generic", .sql = ""};
  ResolutionContext context;
  GraphBuilder builder{graph, context};
};

TEST_F(GraphBuilderTest, AKnownFqnReturnsTheSameNodeAndKeepsItsIdentity) {
  LineageNode& first = builder.add_node(
      {.type = NodeType::COLUMN, .name = "id", .fqn = "t.id", .table = "t", .confidence = 0.8});
  // Differs from the first spec in each field but the fqn, so whatever stays unchanged below shows
  // that the fqn alone decides identity.
  LineageNode& again = builder.add_node({.type = NodeType::TABLE,
                                         .name = "other",
                                         .fqn = "t.id",
                                         .table = "u",
                                         .schema_name = "s",
                                         .database = "d",
                                         .confidence = 0.5,
                                         .parent_id = "p"});
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(graph.nodes.size(), 1u);
  // Type and table keep their first values, and schema_name and parent_id stay empty although the
  // second call offered "s" and "p": these fields are not filled in later.
  EXPECT_EQ(first.type, NodeType::COLUMN);
  EXPECT_EQ(first.table, "t");
  EXPECT_EQ(first.schema_name, "");
  EXPECT_FALSE(first.parent_id.has_value());
  // Confidence keeps the higher of the two values: 0.5 arriving after 0.8 changes nothing.
  EXPECT_EQ(first.confidence, 0.8);
  // The default confidence of a later call is 1.0, which raises the node.
  builder.add_node({.name = "id", .fqn = "t.id"});
  EXPECT_EQ(first.confidence, 1.0);
  // Handed-out references survive growth of the graph.
  for (int i = 0; i < 5000; ++i) builder.add_node({.name = "c" + std::to_string(i), .table = "t"});
  // Callers hold node references across later adds, so the node list must not move its elements as
  // it grows. A plain vector would reallocate within these 5000 adds and leave first dangling.
  EXPECT_EQ(&first, &graph.nodes.front());
  EXPECT_EQ(builder.get_node_by_fqn("t.id"), &first);
}

TEST_F(GraphBuilderTest, AnExistingNodeTakesOnlyAbsentFieldsAndMergesMetadata) {
  // The starting values 0, "" and false are present but falsy, so a merge that tested truth
  // instead of presence would overwrite them and fail below.
  LineageNode& node = builder.add_node({.name = "c",
                                        .fqn = "t.c",
                                        .metadata = {{"a", 0}, {"b", 2}},
                                        .data_type = "",
                                        .is_nullable = false});
  builder.add_node({.name = "c",
                    .fqn = "t.c",
                    .metadata = {{"a", 1}},
                    .data_type = "INT",
                    .direction = "IN",
                    .is_nullable = true,
                    .is_primary_key = true,
                    .is_distribution_key = true,
                    .ordinal = 0,
                    .description = "later"});
  // Metadata merges key by key and the later call wins: a goes from 0 to 1, while b, which the
  // second call does not name, stays 2. This is the reverse of the optional fields, where the
  // first value stays.
  EXPECT_EQ(node.metadata, (Json{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(node.data_type, "");  // present, though empty
  EXPECT_EQ(node.is_nullable, false);
  EXPECT_EQ(node.is_primary_key, true);
  // An offered 0 is still a value, so it fills the absent ordinal.
  EXPECT_EQ(node.ordinal, 0);
  EXPECT_EQ(node.direction, "IN");
  // Taken only when a node is created.
  EXPECT_FALSE(node.is_distribution_key.has_value());
  EXPECT_FALSE(node.description.has_value());
}

TEST_F(GraphBuilderTest, EnrichingAKnownNodeDoesWhatAddingItAgainDoes) {
  // Unlike add_node, enriching an unknown fqn creates nothing and returns null, so a caller must
  // check the result.
  EXPECT_EQ(builder.enrich_node("t.c", {.data_type = "INT"}), nullptr);
  EXPECT_TRUE(graph.nodes.empty());

  LineageNode& node = builder.add_node({.name = "c", .fqn = "t.c", .confidence = 0.5});
  // Opened after the node was added, so the one entry expected below comes from the enrich calls,
  // and two calls on the same node count once.
  GraphBuilder::EntryRecorder recorder(builder);
  EXPECT_EQ(builder.enrich_node("t.c", {.data_type = "INT", .is_nullable = false}), &node);
  builder.enrich_node("t.c", {.data_type = "TEXT", .is_primary_key = true});
  EXPECT_EQ(node.data_type, "INT");
  EXPECT_EQ(node.is_nullable, false);
  EXPECT_EQ(node.is_primary_key, true);
  // Neither enrich call names a confidence, so the default of 1.0 raises 0.5, just as a repeated
  // add_node would.
  EXPECT_EQ(node.confidence, 1.0);
  EXPECT_EQ(recorder.nodes().size(), 1u);

  // A node put in the graph directly is found and filed as add_node finds it.
  graph.add_node(LineageNode::create({.type = NodeType::COLUMN, .name = "x", .fqn = "ext.x"}));
  // Must run before the lookup below: enriching searches the graph on a miss and files what it
  // finds, whereas get_node_by_fqn alone would return null for a node put in directly.
  EXPECT_EQ(builder.enrich_node("ext.x", {}), &graph.nodes.back());
  EXPECT_EQ(builder.get_node_by_fqn("ext.x"), &graph.nodes.back());
}

// One spec and the node expected from it. system_table says only whether the metadata holds that
// key, not which value it has.
struct NodeCase {
  NodeSpec spec;
  std::string fqn;
  std::string database;
  std::string schema_name;
  bool system_table;
};

TEST_F(GraphBuilderTest, NamesAreDerivedAndContainersAndSystemObjectsRecognised) {
  // Without an fqn, the non-empty parts are joined: db, no schema, t and c give "db.t.c". With
  // one, a table or view name is split from the right, so "erp.sales.orders" yields database erp
  // and schema sales. Four parts are left unsplit, and so is a column's fqn, where "sales" in
  // "sales.x" is no schema. System objects are recognised by the schema, the table text or the
  // name, and by whole parts: sys matches but system does not.
  std::vector<NodeCase> cases = {
      {{.name = "c", .table = "t", .database = "db"}, "db.t.c", "db", "", false},
      {{.name = ""}, "", "", "", false},
      // A two-part name is schema.table.
      {{.type = NodeType::TABLE, .name = "orders", .fqn = "sales.orders"},
       "sales.orders",
       "",
       "sales",
       false},
      {{.type = NodeType::VIEW, .name = "orders", .fqn = "erp.sales.orders"},
       "erp.sales.orders",
       "erp",
       "sales",
       false},
      {{.type = NodeType::TEMP_TABLE, .name = "d", .fqn = "a.b.c.d"}, "a.b.c.d", "", "", false},
      {{.type = NodeType::COLUMN, .name = "x", .fqn = "sales.x"}, "sales.x", "", "", false},
      {{.type = NodeType::TABLE, .name = "TABLES", .fqn = "INFORMATION_SCHEMA.TABLES"},
       "INFORMATION_SCHEMA.TABLES",
       "",
       "INFORMATION_SCHEMA",
       true},
      {{.name = "host", .fqn = "u.host", .table = "mysql.user"}, "u.host", "", "", true},
      {{.name = "sys", .table = "orders"}, "orders.sys", "", "", true},
      {{.name = "system", .table = "orders"}, "orders.system", "", "", false},
  };
  // The cases share one builder, so each needs an fqn of its own. A repeated one would return the
  // earlier case's node, with that node's fields.
  for (NodeCase& c : cases) {
    LineageNode& node = builder.add_node(c.spec);
    EXPECT_EQ(node.fqn, c.fqn);
    EXPECT_EQ(node.database, c.database) << c.fqn;
    EXPECT_EQ(node.schema_name, c.schema_name) << c.fqn;
    EXPECT_EQ(node.metadata.contains("system_table"), c.system_table) << c.fqn;
  }
}

TEST_F(GraphBuilderTest, NodesAddedOutsideTheBuilderAreFoundOnAMissAndIndexed) {
  graph.add_node(LineageNode::create({.type = NodeType::COLUMN, .name = "x", .fqn = "ext.x"}));
  builder.add_node({.name = "mine", .fqn = "t.mine"});
  // The graph itself accepts a second node with the same fqn, so the builder has to choose between
  // the two.
  graph.add_node(LineageNode::create({.type = NodeType::COLUMN, .name = "y", .fqn = "ext.x"}));
  // A plain lookup reads the index only and does not search the graph, so the node stays unseen
  // until add_node misses, searches the list and files it.
  EXPECT_EQ(builder.get_node_by_fqn("ext.x"), nullptr);
  LineageNode& found = builder.add_node({.name = "x", .fqn = "ext.x"});
  EXPECT_EQ(&found, &graph.nodes[0]);  // the first in list order
  EXPECT_EQ(builder.get_node_by_fqn("ext.x"), &graph.nodes[0]);
  EXPECT_EQ(graph.nodes.size(), 3u);
  // The container call makes the same search on a miss, so it returns this node instead of
  // creating a second "ext.w".
  graph.add_node(LineageNode::create({.type = NodeType::TABLE, .name = "w", .fqn = "ext.w"}));
  EXPECT_EQ(builder.get_or_create_container("ext.w"), &graph.nodes.back());
}

TEST_F(GraphBuilderTest, AFailedNodeConstructionLeavesGraphAndIndexAlone) {
  // A confidence of 1.5 is rejected while the node is being built. That has to happen before the
  // list or the index is touched, or has_node would report an fqn with no node behind it.
  EXPECT_THROW(builder.add_node({.name = "c", .fqn = "t.c", .confidence = 1.5}), ValidationError);
  EXPECT_TRUE(graph.nodes.empty());
  EXPECT_FALSE(builder.has_node("t.c"));
}

TEST_F(GraphBuilderTest, ContainersAndStarNodes) {
  // The last part becomes the name, the first the database and the middle the schema, while table
  // keeps the whole dotted text.
  LineageNode* container = builder.get_or_create_container("a.b.c");
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->type, NodeType::TABLE);
  EXPECT_EQ(container->name, "c");
  EXPECT_EQ(container->table, "a.b.c");
  EXPECT_EQ(container->database, "a");
  EXPECT_EQ(container->schema_name, "b");
  EXPECT_EQ(builder.get_or_create_container("a.b.c"), container);
  // An empty name gives no container, which is why this call returns a pointer while the star call
  // returns a reference.
  EXPECT_EQ(builder.get_or_create_container(""), nullptr);

  LineageNode& unqualified = builder.get_or_create_star_node("orders");
  EXPECT_EQ(unqualified.fqn, "orders.*");
  // The builder reads default_db at each call, so the same "orders" now leads to another node,
  // "shop.orders.*", and the unqualified one stays as it was. The default lands in schema_name.
  context.default_db = "shop";
  LineageNode& star = builder.get_or_create_star_node("orders");
  EXPECT_EQ(star.fqn, "shop.orders.*");
  EXPECT_EQ(star.schema_name, "shop");
  EXPECT_EQ(star.table, "shop.orders");
  EXPECT_EQ(star.parent_id, "shop.orders");
  EXPECT_EQ(&builder.get_or_create_star_node("orders"), &star);

  // With no table name the fqn is just "*", and the second argument only fills the table field. It
  // is not part of the identity, so asking again with "u" returns this node, still with table "t".
  LineageNode& bare = builder.get_or_create_star_node("", "t");
  EXPECT_EQ(bare.fqn, "*");
  EXPECT_EQ(bare.table, "t");
  EXPECT_EQ(&builder.get_or_create_star_node("", "u"), &bare);
  EXPECT_EQ(bare.table, "t");
}

// The second edge to add after the common first one, the branch facts in force when it is added,
// and whether it should fall on the first.
struct EdgeKeyCase {
  const char* description;
  EdgeSpec second;
  Json second_branch_meta;
  bool same_edge;
};

TEST_F(GraphBuilderTest, EdgesAreDeduplicatedByTheirKey) {
  const EdgeSpec base{.source_id = "s", .target_id = "t", .transform_expr = "x+1"};
  const Json branch = {{"branch_condition", "a > 1"}, {"branch_result", true}};
  // Source text positions and ordinary metadata stay outside the key. Type, condition, branch
  // facts and the returning_version entry are inside it, so a difference in one of them makes a
  // second edge.
  std::vector<EdgeKeyCase> cases = {
      {"positions differ",
       {.source_id = "s", .target_id = "t", .transform_expr = "x+1", .sql_start = 5, .sql_end = 9},
       Json::object(),
       true},
      {"explicit DIRECT",
       {.source_id = "s", .target_id = "t", .type = EdgeType::DIRECT, .transform_expr = "x+1"},
       Json::object(),
       true},
      {"other metadata",
       {.source_id = "s",
        .target_id = "t",
        .transform_expr = "x+1",
        .metadata = {{"statement_type", "UPDATE"}}},
       Json::object(),
       true},
      {"type differs",
       {.source_id = "s", .target_id = "t", .type = EdgeType::TRANSFORM, .transform_expr = "x+1"},
       Json::object(),
       false},
      {"condition differs",
       {.source_id = "s", .target_id = "t", .transform_expr = "x+1", .condition = "y"},
       Json::object(),
       false},
      {"in a branch", {.source_id = "s", .target_id = "t", .transform_expr = "x+1"}, branch, false},
      {"returning version",
       {.source_id = "s",
        .target_id = "t",
        .transform_expr = "x+1",
        .metadata = {{"returning_version", "old"}}},
       Json::object(),
       false},
  };
  for (EdgeKeyCase& c : cases) {
    // A new graph and builder for each case, so that the edge count of 1 or 2 comes from this pair
    // alone.
    LineageGraph local{.dialect = "generic", .sql = ""};
    GraphBuilder edges(local, context);
    LineageEdge& first = edges.add_edge(base);
    // Set between the two calls: the first edge is keyed with no branch facts, the second with
    // those of the case.
    edges.branch_meta = c.second_branch_meta;
    LineageEdge& second = edges.add_edge(c.second);
    EXPECT_EQ(&first == &second, c.same_edge) << c.description;
    EXPECT_EQ(local.edges.size(), c.same_edge ? 1u : 2u) << c.description;
    // Telling in the first case, where the merged call offers sql_start 5 and the kept edge still
    // has none.
    EXPECT_FALSE(first.sql_start.has_value()) << "the first writer wins: " << c.description;
  }
}

TEST_F(GraphBuilderTest, BranchFactsSplitEdgesThatShareAnId) {
  builder.branch_meta = {{"branch_condition", "a > 1"}, {"branch_result", true}};
  LineageEdge& in_branch = builder.add_edge({.source_id = "s", .target_id = "t"});
  builder.branch_meta = Json::object();
  LineageEdge& outside = builder.add_edge({.source_id = "s", .target_id = "t"});
  EXPECT_NE(&in_branch, &outside);
  // The id leaves out the branch facts that the key includes, so two distinct edges can carry
  // equal ids. An id alone therefore does not pick out one edge.
  EXPECT_EQ(builder.edge_id(in_branch), builder.edge_id(outside));
  // Branch values of other kinds are keyed by their text: 1 and "1" are one key, True another.
  builder.branch_meta = {{"branch_result", 1}};
  LineageEdge& number = builder.add_edge({.source_id = "s", .target_id = "u"});
  builder.branch_meta = {{"branch_result", "1"}};
  EXPECT_EQ(&builder.add_edge({.source_id = "s", .target_id = "u"}), &number);
  builder.branch_meta = {{"branch_result", true}};
  EXPECT_NE(&builder.add_edge({.source_id = "s", .target_id = "u"}), &number);
}

TEST_F(GraphBuilderTest, EdgeMetadataLayersStatementBranchAndCall) {
  builder.statement_meta = {{"statement_type", "UPDATE"}};
  builder.branch_meta = {{"branch_condition", "c"}};
  LineageEdge& plain = builder.add_edge({.source_id = "a", .target_id = "b"});
  // The call's own metadata is laid over the statement's, so MERGE replaces UPDATE for this edge
  // only.
  LineageEdge& own = builder.add_edge(
      {.source_id = "a", .target_id = "c", .metadata = {{"statement_type", "MERGE"}}});
  // Changed after both edges exist: an edge keeps the values in force when it was added, so plain
  // must still say UPDATE.
  builder.statement_meta = {{"statement_type", "INSERT"}};
  EXPECT_EQ(plain.metadata, (Json{{"statement_type", "UPDATE"}, {"branch_condition", "c"}}));
  EXPECT_EQ(own.metadata["statement_type"], "MERGE");
}

TEST_F(GraphBuilderTest, HasEdgeMatchesEndpointsAndTypeOnly) {
  builder.add_edge({.source_id = "a",
                    .target_id = "b",
                    .type = EdgeType::TRANSFORM,
                    .transform_expr = "f(a)",
                    .condition = "x"});
  EXPECT_TRUE(builder.has_edge("a", "b", "TRANSFORM"));
  // Leaving out the type does not mean any type: the TRANSFORM edge is not found, though its
  // endpoints match.
  EXPECT_FALSE(builder.has_edge("a", "b"));
  EXPECT_FALSE(builder.has_edge("b", "a", "TRANSFORM"));
}

TEST_F(GraphBuilderTest, WarningsAppendWithDefaultsAndRejectUnknownSeverities) {
  builder.add_warning("first");
  builder.add_warning("second", "INFO");
  builder.add_warning("third", WarningSeverity::INFO, "CODE", "frag");
  // Severity texts are case-sensitive, and the throw comes before anything is appended, so three
  // warnings remain.
  EXPECT_THROW(builder.add_warning("fourth", "info"), InvalidValue);
  ASSERT_EQ(graph.warnings.size(), 3u);
  EXPECT_EQ(graph.warnings[0].code, "LINEAGE");
  EXPECT_EQ(graph.warnings[0].severity, WarningSeverity::WARNING);
  EXPECT_EQ(graph.warnings[0].sql_fragment, "");
  EXPECT_FALSE(graph.warnings[0].position.has_value());
  EXPECT_EQ(graph.warnings[1].severity, WarningSeverity::INFO);
  EXPECT_EQ(graph.warnings[2].code, "CODE");
}

TEST_F(GraphBuilderTest, IndexesTheGraphItIsGiven) {
  LineageGraph given{.dialect = "generic", .sql = ""};
  given.add_node(LineageNode::create({.type = NodeType::COLUMN, .name = "a", .fqn = "t.a"}));
  given.add_node(LineageNode::create({.type = NodeType::COLUMN, .name = "b", .fqn = "t.a"}));
  given.add_edge(LineageEdge::create({.source_id = "t.a", .target_id = "x"}));
  GraphBuilder over(given, context);
  // When a builder indexes an existing graph, the last node of a repeated fqn wins. This differs
  // from the search on a miss, which takes the first in list order.
  EXPECT_EQ(over.get_node_by_fqn("t.a"), &given.nodes[1]);
  // Edges already in the graph are keyed too, so adding an equal one returns the existing edge.
  EXPECT_EQ(&over.add_edge({.source_id = "t.a", .target_id = "x"}), &given.edges[0]);
  EXPECT_TRUE(over.has_edge("t.a", "x"));
  // Counts the nodes in the list, not distinct fqns: both "t.a" nodes are included.
  EXPECT_EQ(over.node_count(), 2u);
  EXPECT_EQ(over.edge_count(), 1u);
}

TEST_F(GraphBuilderTest, LongTextsAreKeptCutAndEdgesOfTheSameCutTextMerge) {
  // Three times the limit, so that both texts are certain to be cut.
  const std::string condition = "WHERE b IN (" + std::string(3 * EDGE_TEXT_LIMIT, '1') + ")";
  const std::string transform = "COALESCE(" + std::string(3 * EDGE_TEXT_LIMIT, 'a') + ")";
  LineageEdge& edge = builder.add_edge(
      {.source_id = "s", .target_id = "t", .transform_expr = transform, .condition = condition});
  // shorten_edge_text changes its argument in place, so it works on copies and the full texts
  // remain for comparison.
  std::string kept_condition = condition;
  std::string kept_transform = transform;
  shorten_edge_text(kept_condition);
  shorten_edge_text(kept_transform);
  EXPECT_EQ(edge.condition.value_or(""), kept_condition);
  EXPECT_EQ(edge.transform_expr, kept_transform);
  // The id is derived from the texts as kept, not as passed in, so it can be derived again from
  // the edge's own fields.
  EXPECT_EQ(builder.edge_id(edge),
            LineageEdge::derive_id("s", EdgeType::DIRECT, "t", kept_transform, kept_condition));
  // The same edge given its texts already cut is the same edge.
  LineageEdge& again = builder.add_edge({.source_id = "s",
                                         .target_id = "t",
                                         .transform_expr = kept_transform,
                                         .condition = kept_condition});
  EXPECT_EQ(&again, &edge);
  EXPECT_EQ(graph.edges.size(), 1u);
}

// An IN list gives an edge a literal, each with the list's text as its condition: they hold the
// text once, and a change to one edge's condition is its own.
TEST_F(GraphBuilderTest, EdgesOfOneConditionHoldItsTextOnce) {
  // These 513 characters are kept whole, as the comparison of first.condition with the full text
  // shows.
  const std::string condition = "WHERE b IN (" + std::string(500, '1') + ")";
  LineageEdge& first = builder.add_edge(
      {.source_id = "c.1", .target_id = "t", .type = EdgeType::FILTER, .condition = condition});
  LineageEdge& second = builder.add_edge(
      {.source_id = "c.2", .target_id = "t", .type = EdgeType::FILTER, .condition = condition});
  // Equal addresses prove sharing, where equal contents would not. The const view matters: it only
  // reads, while access for writing has to part the edge from the shared text, as the append below
  // does.
  EXPECT_EQ(&*std::as_const(first).condition, &*std::as_const(second).condition);

  *second.condition += " AND c";
  EXPECT_EQ(first.condition, condition);
  builder.settle_edge_ids();
  EXPECT_EQ(first.id, LineageEdge::derive_id("c.1", EdgeType::FILTER, "t", "", condition));
  // Adding the first edge's fields again still finds it, so the change to the second edge did not
  // disturb the key they are looked up by.
  EXPECT_EQ(
      &builder.add_edge(
          {.source_id = "c.1", .target_id = "t", .type = EdgeType::FILTER, .condition = condition}),
      &first);
}

// Ids are digested at the end: every edge of the list gets the id its fields derive, on several
// threads for a list of many, whatever was asked before and whatever came in from outside.
TEST_F(GraphBuilderTest, SettlingGivesEveryEdgeTheIdOfItsFields) {
  constexpr int kEdges = 40000;
  for (int i = 0; i < kEdges; ++i) {
    // Types alternate and each third edge has a condition, so ids with and without one are mixed:
    // edge 6 is DIRECT with "a > 6", edge 7 is FILTER with none.
    builder.add_edge({.source_id = "s" + std::to_string(i),
                      .target_id = "t",
                      .type = i % 2 == 0 ? EdgeType::DIRECT : EdgeType::FILTER,
                      .condition = i % 3 == 0
                                       ? std::optional<std::string>("a > " + std::to_string(i))
                                       : std::nullopt});
  }
  // Arrives with an id already set, which settling must keep instead of deriving one from x and y.
  graph.add_edge(LineageEdge::create({.id = "given", .source_id = "x", .target_id = "y"}));
  // Asks for one id early, so settling meets an edge whose id was already requested and must still
  // leave it correct.
  builder.edge_id(graph.edges[7]);
  builder.settle_edge_ids();
  ASSERT_EQ(graph.edges.size(), std::size_t{kEdges + 1});
  for (const LineageEdge& edge : graph.edges) {
    const std::string expected =
        edge.source_id == "x" ? "given"
                              : LineageEdge::derive_id(edge.source_id, edge.type, edge.target_id,
                                                       edge.transform_expr, edge.condition.view());
    // An ASSERT stops at the first wrong id, where an EXPECT could report tens of thousands of
    // failures.
    ASSERT_EQ(edge.id, expected) << edge.source_id;
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
