/*
 * Runs the Neo4j backend against a stub Bolt server, so no real database is needed. A handler
 * passed to the stub answers statements by their leading text, and the stub records the queries,
 * requests and message tags it receives. Tests therefore check both what the backend returns and
 * what it sent, and a changed statement may need its handler changed too. Building a store already
 * sends two constraint statements, which is why later checks index past them.
 */
#include "ostrel/storage/neo4j_backend/neo4j_backend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ostrel/storage/bolt/stub_bolt_server.hpp"

namespace ostrel::storage {
namespace {

using bolt::List;
using bolt::Map;
using bolt::Structure;
using bolt::Value;
using bolt::testing::StubBoltServer;
using bolt::testing::StubReply;
namespace message = bolt::message;

// Builds a node the way the server sends it, with the properties at index 2, where the backend
// reads them.
Value stored_node(Map properties) {
  return Value(Structure{.tag = 0x4E,
                         .fields = {Value(7), Value(List{Value("LineageNode")}),
                                    Value(std::move(properties)), Value("4:x:7")}});
}

// Here the properties sit at index 4. The ends 7 and 8 are server-side numbers, unlike the lineage
// ids such as t.a that get_graph takes from separate columns.
Value stored_relationship(Map properties) {
  return Value(Structure{
      .tag = 0x52,
      .fields = {Value(1), Value(7), Value(8), Value("LINEAGE"), Value(std::move(properties)),
                 Value("5:x:1"), Value("4:x:7"), Value("4:x:8")}});
}

// The name is what follows the last dot, so t.a gives a. Without a dot, rfind returns npos, adding
// 1 wraps to 0, and the whole text becomes the name.
Map column(std::string fqn) {
  return Map{{"id", fqn},         {"name", fqn.substr(fqn.rfind('.') + 1)},
             {"fqn", fqn},        {"node_type", "COLUMN"},
             {"table_name", "t"}, {"schema_name", ""},
             {"db_name", ""},     {"confidence", 1.0},
             {"project_id", "p"}, {"analysis_id", "g1"}};
}

// Answers any statement with no columns and no records. That is enough for tests that look only at
// what was sent.
StubReply empty(const std::string&, const Map&) { return {}; }

// Two columns joined by one edge, so that saving it takes exactly four statements: analysis, two
// nodes, edge.
lineage::LineageGraph small_graph() {
  lineage::LineageGraph graph{
      .id = "g1", .dialect = "mysql", .sql = "INSERT INTO u SELECT a FROM t"};
  graph.add_node(lineage::LineageNode::create(
      {.type = lineage::NodeType::COLUMN, .name = "a", .fqn = "t.a", .table = "t"}));
  graph.add_node(lineage::LineageNode::create(
      {.type = lineage::NodeType::COLUMN, .name = "a", .fqn = "u.a", .table = "u"}));
  graph.add_edge(lineage::LineageEdge::create({.source_id = "t.a", .target_id = "u.a"}));
  return graph;
}

TEST(Neo4jBackend, ConstructionLogsOnAndCreatesTheTwoConstraintsInTheNamedDatabase) {
  StubBoltServer server(empty);
  Neo4jBackend store(server.uri(), "neo4j", "secret", "lineage");
  std::vector<std::string> queries = server.queries();
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(queries[0],
            "CREATE CONSTRAINT IF NOT EXISTS FOR (n:LineageNode) REQUIRE n.id IS UNIQUE");
  EXPECT_EQ(queries[1], "CREATE CONSTRAINT IF NOT EXISTS FOR (a:Analysis) REQUIRE a.id IS UNIQUE");
  // The first connection sends HELLO, LOGON and then the first RUN, so index 2 is a RUN, whose
  // third field names the database.
  std::vector<Structure> requests = server.requests();
  EXPECT_EQ(requests[0].tag, message::HELLO);
  EXPECT_EQ(requests[1].tag, message::LOGON);
  EXPECT_EQ(*requests[1].fields[0].find("principal"), Value("neo4j"));
  EXPECT_EQ(*requests[2].fields[2].find("db"), Value("lineage"));
}

TEST(Neo4jBackend, RefusedCredentialsFailWithTheServersCodeAndNeverThePassword) {
  StubBoltServer server(empty);
  // Caught by hand rather than with EXPECT_THROW, because both the server's code and the message
  // text are examined.
  try {
    Neo4jBackend store(server.uri(), "neo4j", "wrong-s3cret");
    FAIL() << "expected the log-on to fail";
  } catch (const bolt::BoltFailure& failure) {
    EXPECT_EQ(failure.code(), "Neo.ClientError.Security.Unauthorized");
    EXPECT_EQ(std::string(failure.what()).find("wrong-s3cret"), std::string::npos);
  }
  // The log-on fails before any schema statement is sent.
  EXPECT_TRUE(server.queries().empty());
}

TEST(Neo4jBackend, VersionFiveZeroSendsTheCredentialsWithHello) {
  // The version bytes end with minor and then major, so 0, 0, 0, 5 means 5.0. That version has no
  // separate LOGON, so the credentials must travel in HELLO.
  StubBoltServer server(empty, {.version = {0, 0, 0, 5}});
  Neo4jBackend store(server.uri(), "neo4j", "secret");
  std::vector<std::uint8_t> tags = server.tags();
  EXPECT_EQ(std::count(tags.begin(), tags.end(), message::LOGON), 0);
  EXPECT_EQ(*server.requests()[0].fields[0].find("credentials"), Value("secret"));
}

TEST(Neo4jBackend, AServerWithoutBoltFiveIsRefused) {
  // The same layout gives 4.4 here, and the constructor fails because it has to connect to create
  // the schema.
  StubBoltServer server(empty, {.version = {0, 0, 4, 4}});
  EXPECT_THROW(Neo4jBackend(server.uri(), "neo4j", "secret"), InternalError);
}

TEST(Neo4jBackend, SaveRunsInOneTransactionAndMergesRelationshipsOnEdgeAndAnalysis) {
  StubBoltServer server(empty);
  Neo4jBackend store(server.uri(), "neo4j", "secret");
  store.save_graph(small_graph(), "p");

  // Construction takes the first seven requests: HELLO, LOGON, a RUN and PULL for each of the two
  // constraints, and GOODBYE. The save's own messages start at index 7.
  std::vector<Structure> requests = server.requests();
  std::vector<std::uint8_t> tags;
  // The GOODBYE that ends each conversation is not waited for, so it may not be in yet.
  for (std::size_t i = 7; i < requests.size(); ++i) {
    if (requests[i].tag != message::GOODBYE) tags.push_back(requests[i].tag);
  }
  // After the seven messages of construction: HELLO, LOGON, BEGIN, four statements each with its
  // PULL, COMMIT.
  EXPECT_EQ(tags, (std::vector<std::uint8_t>{message::HELLO, message::LOGON, message::BEGIN,
                                             message::RUN, message::PULL, message::RUN,
                                             message::PULL, message::RUN, message::PULL,
                                             message::RUN, message::PULL, message::COMMIT}));
  // Queries 0 and 1 are the constraints, 2 is the analysis, 3 and 4 are the nodes and 5 is the
  // edge.
  std::vector<std::string> queries = server.queries();
  EXPECT_TRUE(queries[2].starts_with("MERGE (a:Analysis {id: $id})"));
  EXPECT_NE(
      queries[5].find("MERGE (src)-[r:LINEAGE {edge_id: $edge_id, analysis_id: $analysis_id}]"),
      std::string::npos);
  // Five past the save's HELLO come LOGON, BEGIN, the analysis RUN with its PULL, and then the
  // first node's RUN. Its second field holds the parameters.
  const Structure& node_run = requests[7 + 5];
  const Value& props = *node_run.fields[1].find("props");
  EXPECT_EQ(*props.find("node_type"), Value("COLUMN"));
  EXPECT_EQ(*props.find("analysis_id"), Value("g1"));
}

TEST(Neo4jBackend, AFailureMidSaveRollsTheTransactionBackAndReachesTheCaller) {
  // Declared before the server because the handler refers to it by reference and must not outlive
  // it.
  int node_statements = 0;
  StubBoltServer server([&](const std::string& query, const Map&) -> StubReply {
    // The prefix is tested first, so only node statements are counted. The second one fails, when
    // the analysis and one node have already been sent in the open transaction.
    if (query.starts_with("MERGE (n:LineageNode") && ++node_statements == 2) {
      return {.failure = std::pair<std::string, std::string>{
                  "Neo.ClientError.Schema.ConstraintValidationFailed", "already exists"}};
    }
    return {};
  });
  Neo4jBackend store(server.uri(), "neo4j", "secret");
  try {
    store.save_graph(small_graph(), "p");
    FAIL() << "expected the save to fail";
  } catch (const bolt::BoltFailure& failure) {
    EXPECT_EQ(failure.code(), "Neo.ClientError.Schema.ConstraintValidationFailed");
  }
  std::vector<std::uint8_t> tags = server.tags();
  EXPECT_EQ(std::count(tags.begin(), tags.end(), message::COMMIT), 0);
  // Searching backwards finds the last RUN, which is the failed statement, as none follows it. The
  // range from rbegin to failing is then what was sent after it, and a RESET must be in there;
  // reaching failing means it was not found.
  auto failing = std::find(tags.rbegin(), tags.rend(), message::RUN);
  EXPECT_NE(std::find(tags.rbegin(), failing, message::RESET), failing)
      << "no reset after the failed statement";
}

TEST(Neo4jBackend, ReadsAGraphBackAndAnUnknownIdAsNothing) {
  StubBoltServer server([](const std::string& query, const Map& parameters) -> StubReply {
    if (query.starts_with("MATCH (a:Analysis {id: $id})")) {
      // Only ids that start with g are known. Others get the column name but no record, which is
      // how a server answers a match that found nothing.
      if (*parameters.front().second.as_string().c_str() != 'g') return {.fields = {"a"}};
      return {
          .fields = {"a"},
          .records = {List{stored_node(Map{{"id", "g1"}, {"dialect", "mysql"}, {"sql", "q"}})}}};
    }
    if (query.starts_with("MATCH (n:LineageNode {analysis_id: $aid})")) {
      return {.fields = {"n"},
              .records = {List{stored_node(column("t.a"))}, List{stored_node(column("u.a"))}}};
    }
    if (query.starts_with("MATCH (s)-[r:LINEAGE]->(t)")) {
      // The relationship carries no transform_expr, so the read must cope with a missing property;
      // the last check of this test expects empty text for it.
      return {
          .fields = {"r", "s.id", "t.id"},
          .records = {List{stored_relationship(Map{{"edge_id", "e1"}, {"edge_type", "TRANSFORM"}}),
                           Value("t.a"), Value("u.a")}}};
    }
    return {};
  });
  Neo4jBackend store(server.uri(), "neo4j", "secret");
  EXPECT_FALSE(store.get_graph("x-unknown").has_value());
  std::optional<lineage::LineageGraph> graph = store.get_graph("g1");
  ASSERT_TRUE(graph.has_value());
  EXPECT_EQ(graph->dialect, "mysql");
  ASSERT_EQ(graph->nodes.size(), 2u);
  EXPECT_EQ(graph->nodes[1].fqn, "u.a");
  EXPECT_EQ(graph->nodes[1].type, lineage::NodeType::COLUMN);
  ASSERT_EQ(graph->edges.size(), 1u);
  EXPECT_EQ(graph->edges[0].id, "e1");
  EXPECT_EQ(graph->edges[0].type, lineage::EdgeType::TRANSFORM);
  EXPECT_EQ(graph->edges[0].transform_expr, "");
}

TEST(Neo4jBackend, TraversalsBoundTheirHopsByTheDepthOrFifty) {
  StubBoltServer server(empty);
  Neo4jBackend store(server.uri(), "neo4j", "secret");
  // Zero and negative depths fall back to 50, while 200 shows that 50 is a default and not an
  // upper limit. The closing bracket is part of the expected text, so that a longer number cannot
  // match a shorter one.
  const std::pair<int, std::string> cases[] = {
      {3, "1..3]"}, {0, "1..50]"}, {-1, "1..50]"}, {200, "1..200]"}};
  for (const auto& [depth, range] : cases) {
    store.get_upstream("t.a", "p", depth);
    EXPECT_NE(server.queries().back().find("<-[:LINEAGE*" + range + "-(u) RETURN DISTINCT u"),
              std::string::npos)
        << depth;
  }
  // Called without a depth, which must give the same bound of 50.
  store.get_downstream("t.a", "p");
  EXPECT_NE(server.queries().back().find("-[:LINEAGE*1..50]->(d)"), std::string::npos);
}

TEST(Neo4jBackend, ListsNamedProjectsByNameThenImplicitOnes) {
  StubBoltServer server([](const std::string& query, const Map& parameters) -> StubReply {
    if (query.starts_with("MATCH (p:Project)")) {
      // Project a has a null description and b a null time, so both fallbacks to empty text are
      // covered.
      return {.fields = {"id", "name", "desc", "ts"},
              .records = {List{Value("id-a"), Value("a"), Value(), Value("2026-01-01")},
                          List{Value("id-b"), Value("b"), Value("B"), Value()}}};
    }
    if (query.starts_with("MATCH (a:Analysis) RETURN DISTINCT")) {
      // Project a also has a Project node and must not be listed twice; x exists only through its
      // analyses.
      return {.fields = {"pid"}, .records = {List{Value("a")}, List{Value("x")}}};
    }
    if (query.starts_with("MATCH (a:Analysis {project_id: $pid}) RETURN COUNT")) {
      std::string pid = parameters.front().second.as_string();
      return {.fields = {"cnt"}, .records = {List{Value(pid == "b" ? 0 : 2)}}};
    }
    return {};
  });
  Neo4jBackend store(server.uri(), "neo4j", "secret");
  std::vector<ProjectInfo> projects = store.list_projects();
  std::ostringstream shown;
  for (const ProjectInfo& project : projects) {
    shown << project.id << "|" << project.name << "|" << project.description << "|"
          << project.created_at << "|" << project.analysis_count << ";";
  }
  // Named projects come first, and b is kept although it has no analyses. For x the key appears as
  // both id and name, with description and time left empty.
  EXPECT_EQ(shown.str(), "id-a|a||2026-01-01|2;id-b|b|B||0;x|x|||2;");
}

TEST(Neo4jBackend, TheConfigurationOpensTheGraphServerStore) {
  StubBoltServer server(empty);
  // The backend name is written in mixed case to show that case does not matter. No database is
  // configured, so the last check expects the default, ostrel.
  toml::table config = toml::parse("[storage]\nbackend = \"Neo4J\"\n[storage.neo4j]\nuri = \"" +
                                   server.uri() + "\"\npassword = \"secret\"\n");
  std::unique_ptr<StorageBackend> store = backend_from_config(config);
  EXPECT_NE(dynamic_cast<Neo4jBackend*>(store.get()), nullptr);
  EXPECT_EQ(*server.requests()[2].fields[2].find("db"), Value("ostrel"));
}

}  // namespace
}  // namespace ostrel::storage
