/*
 * Covers the lineage graph as a container and as JSON, together with its warnings, metadata tree
 * and the data source record. Graphs are plain aggregates filled through add_node, add_edge and
 * add_warning or directly through their lists, then read back by lookup or through to_json and
 * from_json. Ids of graphs and data sources are drawn fresh unless given, so tests match their
 * shape or splice them into the expected text; node ids come from the names and can be written
 * out. Failures are checked by the dotted path of the field concerned.
 */
#include "ostrel/lineage/models/graph.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/models/test_validation.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage {
namespace {

using test_support::failed_fields;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// fullmatch ties the pattern to the whole string: ten lowercase hex digits and nothing around
// them.
bool is_short_id(const std::string& id) { return Regex("[0-9a-f]{10}").fullmatch(id).has_value(); }

// The node gets table.name as both fqn and id, so column("t", "a") is found as t.a.
LineageNode column(const char* table, const char* name) {
  return LineageNode::create({.type = NodeType::COLUMN, .name = name, .table = table});
}

TEST(LineageGraph, DefaultsDrawAFreshIdAndTheCurrentTime) {
  auto before = timeutil::utc_now();
  LineageGraph first{.dialect = "mysql", .sql = "SELECT 1"};
  LineageGraph second{.dialect = "mysql", .sql = "SELECT 1"};
  EXPECT_TRUE(is_short_id(first.id)) << first.id;
  // The same dialect and SQL still give two ids, so an id stands for one graph object and not for
  // its content.
  EXPECT_NE(first.id, second.id);
  EXPECT_GE(first.created_at, before);
  EXPECT_LE(first.created_at, timeutil::utc_now());
  EXPECT_TRUE(first.nodes.empty() && first.edges.empty() && first.relations.empty());
  EXPECT_TRUE(first.warnings.empty() && first.metadata_tree.empty());
  EXPECT_EQ(first.metadata, Json::object());

  LineageGraph given{.id = "g1", .dialect = "oracle", .sql = ""};
  EXPECT_EQ(given.id, "g1");
}

TEST(LineageGraph, AddersStoreTheGivenRecordWithoutDuplicateTests) {
  LineageGraph graph{.dialect = "generic", .sql = ""};
  LineageNode node = column("t", "a");
  LineageNode& stored = graph.add_node(node);
  graph.add_node(node);
  ASSERT_EQ(graph.nodes.size(), 2u);
  EXPECT_EQ(&stored, &graph.nodes.front());
  // Both entries carry the id t.a; the lookup gives the first.
  EXPECT_EQ(graph.get_node_by_id("t.a"), &graph.nodes[0]);

  // The returned record stays the graph's record while the graph grows.
  for (int i = 0; i < 1000; ++i) graph.add_node(column("t", "x"));
  // With 1002 nodes in the list the early reference is still written through, so the list must not
  // move its elements when it grows, as a std::vector would on reallocation.
  stored.description = "changed";
  EXPECT_EQ(graph.nodes.front().description, "changed");

  LineageEdge& edge = graph.add_edge(LineageEdge::create({.source_id = "t.a", .target_id = "t.x"}));
  EXPECT_EQ(&edge, &graph.edges.back());
}

TEST(LineageGraph, LookupsReturnTheFirstExactMatch) {
  LineageGraph graph{.dialect = "generic", .sql = ""};
  EXPECT_EQ(graph.get_node_by_id("x"), nullptr);
  EXPECT_EQ(graph.get_node_by_fqn("x"), nullptr);

  // Both nodes derive the fqn sales.orders but keep their given ids, so the fqn lookup has two
  // candidates and must settle on n1.
  graph.add_node(LineageNode::create(
      {.id = "n1", .type = NodeType::TABLE, .name = "orders", .schema_name = "sales"}));
  graph.add_node(LineageNode::create(
      {.id = "n2", .type = NodeType::VIEW, .name = "orders", .schema_name = "sales"}));
  const LineageGraph& view = graph;
  ASSERT_NE(view.get_node_by_fqn("sales.orders"), nullptr);
  EXPECT_EQ(view.get_node_by_fqn("sales.orders")->id, "n1");
  EXPECT_EQ(view.get_node_by_fqn("Sales.Orders"), nullptr);
  EXPECT_EQ(view.get_node_by_id("n2")->type, NodeType::VIEW);
  EXPECT_EQ(view.get_node_by_id("N2"), nullptr);
}

TEST(ParseWarning, DefaultsAndJsonForm) {
  ParseWarning warning{.code = "PARSE_ERROR", .message = "bad"};
  EXPECT_EQ(warning.severity, WarningSeverity::WARNING);
  EXPECT_EQ(warning.to_json().dump(),
            R"({"code":"PARSE_ERROR","message":"bad","sql_fragment":"","position":null,)"
            R"("severity":"WARNING"})");

  ParseWarning located{.code = "LINEAGE",
                       .message = "m",
                       .sql_fragment = "SELECT",
                       .position = std::array{1, 2, 1, 8},
                       .severity = WarningSeverity::ERROR};
  Json form = located.to_json();
  EXPECT_EQ(form["position"], Json::parse("[1, 2, 1, 8]"));
  ParseWarning back = ParseWarning::from_json(form);
  EXPECT_EQ(back.position, located.position);
  EXPECT_EQ(back.severity, WarningSeverity::ERROR);
}

TEST(ParseWarning, PositionMustBeFourIntegers) {
  // The values try too few and too many numbers, a string among them, a fraction, and a text in
  // place of the array. Each gives one error for position itself, with no index of the element
  // concerned.
  for (const char* position :
       {"[1, 2, 3]", "[1, 2, 3, 4, 5]", "[1, 2, 3, \"4\"]", "[1, 2, 3, 4.5]", "\"1,2,3,4\""}) {
    EXPECT_THAT(failed_fields([&] {
                  ParseWarning::from_json(
                      {{"code", "C"}, {"message", "m"}, {"position", Json::parse(position)}});
                }),
                ElementsAre("position"))
        << position;
  }
  EXPECT_THAT(failed_fields([] {
                ParseWarning::from_json({{"severity", "FATAL"}});
              }),
              UnorderedElementsAre("code", "message", "severity"));
}

TEST(MetadataTreeNode, NestsChildrenInJson) {
  MetadataTreeNode tree{
      .type = "DATABASE",
      .name = "db",
      .fqn = "db",
      .children = {{.type = "SCHEMA",
                    .name = "s",
                    .fqn = "db.s",
                    .properties = {{"owner", "dba"}},
                    .children = {{.type = "TABLE", .name = "t", .fqn = "db.s.t"}}}}};
  Json form = tree.to_json();
  EXPECT_EQ(form["children"][0]["properties"]["owner"], "dba");
  EXPECT_EQ(form["children"][0]["children"][0]["fqn"], "db.s.t");
  // A leaf writes an empty array and does not drop the key, so readers can walk the tree without
  // testing for it.
  EXPECT_EQ(form["children"][0]["children"][0]["children"], Json::array());
  EXPECT_EQ(MetadataTreeNode::from_json(form).to_json(), form);

  // The fqn of a tree node is required and not derived from its parents. The expected path counts
  // from zero: the root's first child, that one's first child, then the field.
  form["children"][0]["children"][0].erase("fqn");
  EXPECT_THAT(failed_fields([&] { MetadataTreeNode::from_json(form); }),
              ElementsAre("children.0.children.0.fqn"));
}

TEST(LineageGraph, JsonFormRoundTripsWithUtcTimestamp) {
  LineageGraph graph{
      .id = "abc0123456", .dialect = "postgres", .sql = "INSERT INTO t SELECT a FROM s"};
  // Read with the offset +00:00 and written below with Z; the six fractional digits have to
  // survive both ways, or the comparison of created_at would fail.
  graph.created_at = *timeutil::parse_isoformat("2026-01-02T03:04:05.123456+00:00");
  graph.add_node(LineageNode::create(
      {.type = NodeType::COLUMN, .name = "a", .table = "s", .schema_name = "public"}));
  graph.add_edge(LineageEdge::create({.source_id = "public.s.a", .target_id = "t.a"}));
  graph.relations.push_back(
      Relation::create({.type = RelationType::TRIGGER_ON, .source_id = "trg", .target_id = "t"}));
  graph.add_warning({.code = "LINEAGE", .message = "note", .severity = WarningSeverity::INFO});
  graph.metadata = {{"statements", 1}};
  graph.metadata_tree.push_back({.type = "TABLE", .name = "t", .fqn = "t"});

  Json form = graph.to_json();
  std::vector<std::string> keys;
  for (const auto& item : form.items()) keys.push_back(item.key());
  EXPECT_THAT(keys, ElementsAre("id", "dialect", "sql", "nodes", "edges", "relations", "warnings",
                                "created_at", "metadata", "metadata_tree"));
  EXPECT_EQ(form["created_at"], "2026-01-02T03:04:05.123456Z");
  EXPECT_EQ(form["nodes"][0]["schema_name"], "public");
  EXPECT_EQ(graph.to_json(true)["nodes"][0]["schema"], "public");

  LineageGraph back = LineageGraph::from_json(form);
  EXPECT_EQ(back.created_at, graph.created_at);
  EXPECT_EQ(back.to_json(), form);
}

TEST(LineageGraph, NestedFailuresAreNamedByPath) {
  // Starts from a complete form and damages it, so each reported path belongs to a change made
  // here.
  Json form = LineageGraph{.dialect = "d", .sql = "s"}.to_json();
  form.erase("sql");
  // Entry 0 is valid and is not reported. Entry 1 lacks its type and gives nodes.1.type; entry 2
  // is a number, has no fields to name and gives nodes.2.
  form["nodes"] = Json::parse(R"([{"type": "TABLE", "name": "ok"}, {"name": "no type"}, 5])");
  form["edges"] = Json::parse(R"([{"source_id": "a"}])");
  form["created_at"] = "yesterday";
  EXPECT_THAT(
      failed_fields([&] { LineageGraph::from_json(form); }),
      UnorderedElementsAre("sql", "nodes.1.type", "nodes.2", "edges.0.target_id", "created_at"));
}

TEST(LineageGraph, JsonWithoutIdDrawsOne) {
  LineageGraph graph = LineageGraph::from_json({{"dialect", "d"}, {"sql", "s"}});
  EXPECT_TRUE(is_short_id(graph.id));
}

TEST(DataSource, RequiresSqlOrFilePath) {
  DataSource with_sql = DataSource::create({.dialect = "mysql", .sql = "SELECT 1"});
  EXPECT_TRUE(is_short_id(with_sql.id));
  EXPECT_NO_THROW(DataSource::create({.dialect = "mysql", .file_path = "a.sql"}));
  EXPECT_EQ(DataSource::create({.id = "mine", .dialect = "mysql", .sql = "x"}).id, "mine");

  try {
    DataSource::create({.dialect = "mysql"});
    FAIL() << "no error";
  } catch (const InvalidValue& error) {
    // ValidationError is caught here through its base InvalidValue, so callers that know only the
    // base catch it too; the cast gets at the list of errors.
    const auto* validation = dynamic_cast<const ValidationError*>(&error);
    ASSERT_NE(validation, nullptr);
    ASSERT_EQ(validation->errors().size(), 1u);
    EXPECT_EQ(validation->errors()[0].message, "DataSource requires either 'sql' or 'file_path'");
  }
  EXPECT_THROW(DataSource::from_json({{"dialect", "mysql"}, {"sql", ""}}), ValidationError);
  EXPECT_THAT(failed_fields([] { DataSource::from_json({{"sql", "x"}}); }), ElementsAre("dialect"));

  Json form = with_sql.to_json();
  // The id was drawn when the source was created, so it is spliced into the expected text.
  EXPECT_EQ(form.dump(),
            R"({"id":")" + with_sql.id +
                R"(","dialect":"mysql","sql":"SELECT 1","file_path":"","metadata":{}})");
  EXPECT_EQ(DataSource::from_json(form).to_json(), form);
}

}  // namespace
}  // namespace ostrel::lineage
