/*
 * Turns the storage operations into Cypher statements sent over Bolt and maps the returned nodes
 * and relationships back to lineage types. An operation opens its own connection through
 * session(), so the object keeps only the address, the credentials and the database name between
 * calls. Reads pass through properties_of and the small property helpers, which turn missing
 * values into defaults, and neo4j_node does the mapping wherever a lineage node is returned.
 * Analyses refer to their project by name in project_id, which is how projects and their analysis
 * counts are joined. After close() the address is gone and further operations throw.
 */
#include "ostrel/storage/neo4j_backend/neo4j_backend.hpp"

#include <set>
#include <utility>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"
#include "ostrel/util/time.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {

using bolt::Map;
using bolt::Value;

namespace {

// Beyond this many hops a walk with no depth of the caller's stops.
constexpr int kDefaultHops = 50;

// Shared by create_project and list_projects. The single column must stay named cnt, because
// single_count reads it by that name.
constexpr std::string_view kAnalysisCount =
    "MATCH (a:Analysis {project_id: $pid}) RETURN COUNT(a) AS cnt";

// Bolt sends an entity as a structure with its properties at a fixed position: index 2 for a node,
// 4 for a relationship. The size check turns a structure that is too short into an error instead
// of a read past the end. The returned reference points into the entity, so the result that holds
// it must stay alive while it is used.
const Map& properties_of(const Value& entity, std::size_t field) {
  const bolt::Structure& structure = entity.as_structure();
  if (structure.fields.size() <= field) throw InternalError("Bolt entity has no properties");
  return structure.fields[field].as_map();
}

// Searches the pairs in order and returns the first match, or null when the name is absent. The
// pointer is valid only as long as the map is.
const Value* property(const Map& properties, std::string_view name) {
  for (const auto& [key, value] : properties) {
    if (key == name) return &value;
  }
  return nullptr;
}

// Absent and null both read as empty text, since Neo4j stores no null properties and a value never
// set is simply missing. A value of another type is not softened but handed to as_string.
std::string text_property(const Map& properties, std::string_view name) {
  const Value* value = property(properties, name);
  return value == nullptr || value->is_null() ? std::string() : value->as_string();
}

// Same rule as text_property, with 0 standing for absent or null.
std::int64_t int_property(const Map& properties, std::string_view name) {
  const Value* value = property(properties, name);
  return value == nullptr || value->is_null() ? 0 : value->as_int();
}

// Empty or absent text reads as the fallback.
std::string text_or(const Value& value, std::string fallback) {
  // Any value that is not a string, null included, also ends in the fallback rather than in an
  // error.
  if (value.is_string() && !value.as_string().empty()) return value.as_string();
  return fallback;
}

// Expects a column named cnt and reads the first record only; a result without records counts as
// 0.
std::int64_t single_count(const bolt::Result& result) {
  if (result.records.empty()) return 0;
  return result.get(result.records.front(), "cnt").as_int();
}

}  // namespace

Neo4jBackend::Neo4jBackend(std::string_view uri, std::string user, std::string password,
                           std::string database)
    : _driver(bolt::parse_bolt_uri(uri)),
      credentials_{std::move(user), std::move(password)},
      _database(std::move(database)) {
  // A virtual call made during construction runs this class's own version, even if a derived class
  // overrides it. If it throws, no backend object comes into being.
  init_schema();
}

// Whether _driver holds an address doubles as the open flag. A new connection is made and logged
// on for each call, so no transaction or failed state carries over from one operation to the next.
bolt::Connection Neo4jBackend::session() const {
  if (!_driver) throw InternalError("The Neo4j store is closed");
  return bolt::Connection(*_driver, credentials_);
}

// IF NOT EXISTS lets this run at every start. The unique ids also back the MERGE statements of
// save_graph: without the constraints, two saves at the same moment could each create a node with
// the same id.
void Neo4jBackend::init_schema() {
  bolt::Connection connection = session();
  connection.run("CREATE CONSTRAINT IF NOT EXISTS FOR (n:LineageNode) REQUIRE n.id IS UNIQUE", {},
                 _database);
  connection.run("CREATE CONSTRAINT IF NOT EXISTS FOR (a:Analysis) REQUIRE a.id IS UNIQUE", {},
                 _database);
}

// Sends one statement for the analysis, one per node and one per edge, so two nodes and an edge
// take four. Nodes must go before edges, because the edge statement only matches its endpoints: if
// one were not there yet, it would match nothing and create no relationship.
void Neo4jBackend::save_graph(const lineage::LineageGraph& graph, std::string_view project_id) {
  bolt::Connection connection = session();
  const std::string project(project_id);
  connection.begin(_database);
  try {
    // The counts are stored on the Analysis node so that list_analyses can show them without
    // touching the graph. ON CREATE leaves an analysis that already exists with the properties of
    // its first save. The casts turn the unsigned sizes into the signed 64-bit integers that Bolt
    // carries.
    connection.run_in_transaction(
        "MERGE (a:Analysis {id: $id})\nON CREATE SET a += $props",
        Map{{"id", graph.id},
            {"props", Map{{"project_id", project},
                          {"dialect", graph.dialect},
                          {"sql", graph.sql},
                          {"created_at", timeutil::isoformat(graph.created_at)},
                          {"node_count", static_cast<std::int64_t>(graph.nodes.size())},
                          {"edge_count", static_cast<std::int64_t>(graph.edges.size())},
                          {"warning_count", static_cast<std::int64_t>(graph.warnings.size())}}}});
    for (const lineage::LineageNode& node : graph.nodes) {
      connection.run_in_transaction(
          "MERGE (n:LineageNode {id: $id}) ON CREATE SET n += $props",
          Map{{"id", node.id},
              {"props", Map{{"name", node.name},
                            {"fqn", node.fqn},
                            {"node_type", std::string(lineage::to_string(node.type))},
                            {"table_name", node.table},
                            {"schema_name", node.schema_name},
                            {"db_name", node.database},
                            {"confidence", node.confidence},
                            {"project_id", project},
                            {"analysis_id", graph.id}}}});
    }
    for (const lineage::LineageEdge& edge : graph.edges) {
      // Merged on the edge and the analysis, so that saving a graph again adds no relationship.
      connection.run_in_transaction(
          "MATCH (src:LineageNode {id: $src_id}), (tgt:LineageNode {id: $tgt_id})\n"
          "MERGE (src)-[r:LINEAGE {edge_id: $edge_id, analysis_id: $analysis_id}]->(tgt)\n"
          "ON CREATE SET r.edge_type = $edge_type, r.transform_expr = $transform_expr,\n"
          "  r.confidence = $confidence, r.project_id = $project_id",
          Map{{"src_id", edge.source_id},
              {"tgt_id", edge.target_id},
              {"edge_id", edge.id},
              {"edge_type", std::string(lineage::to_string(edge.type))},
              {"transform_expr", edge.transform_expr},
              {"confidence", 1.0},
              {"project_id", project},
              {"analysis_id", graph.id}});
    }
    // The commit stands inside the try, so a commit that fails takes the rollback path as well.
    connection.commit();
  } catch (...) {
    try {
      connection.rollback();
    } catch (...) {  // the save's own error is the one to report
    }
    // The inner handler has ended by now, so the bare throw passes on the save's exception and not
    // one from the rollback.
    throw;
  }
}

// Reads the analysis first, since its absence alone decides between nothing and a graph. An
// analysis without nodes or edges therefore gives an empty graph, not nullopt.
std::optional<lineage::LineageGraph> Neo4jBackend::get_graph(std::string_view analysis_id) {
  bolt::Connection connection = session();
  const std::string id(analysis_id);
  bolt::Result analysis =
      connection.run("MATCH (a:Analysis {id: $id}) RETURN a", Map{{"id", id}}, _database);
  if (analysis.records.empty()) return std::nullopt;
  const Map& stored = properties_of(analysis.get(analysis.records.front(), "a"), 2);
  lineage::LineageGraph graph;
  graph.id = id;
  graph.dialect = text_property(stored, "dialect");
  graph.sql = text_property(stored, "sql");

  bolt::Result nodes = connection.run("MATCH (n:LineageNode {analysis_id: $aid}) RETURN n",
                                      Map{{"aid", id}}, _database);
  for (const bolt::List& record : nodes.records) {
    graph.add_node(neo4j_node(nodes.get(record, "n")));
  }
  // The ends are returned as s.id and t.id because the relationship structure itself names them by
  // the server's internal ids, not by the lineage ids. Without an alias, the column names are the
  // expressions as written, and the reads below depend on that.
  bolt::Result edges =
      connection.run("MATCH (s)-[r:LINEAGE]->(t) WHERE r.analysis_id = $aid RETURN r, s.id, t.id",
                     Map{{"aid", id}}, _database);
  for (const bolt::List& record : edges.records) {
    // Properties come fifth in a relationship, after its id, its two ends and its type, hence 4
    // rather than 2.
    const Map& relationship = properties_of(edges.get(record, "r"), 4);
    graph.add_edge(lineage::LineageEdge::create(
        {.id = text_property(relationship, "edge_id"),
         .source_id = edges.get(record, "s.id").as_string(),
         .target_id = edges.get(record, "t.id").as_string(),
         .type = lineage::edge_type_from_string(text_property(relationship, "edge_type")),
         .transform_expr = text_property(relationship, "transform_expr")}));
  }
  return graph;
}

// Uses the Analysis nodes alone, with the counts written at save time. created_at is ISO text, so
// the server sorts by comparing strings.
std::vector<AnalysisSummary> Neo4jBackend::list_analyses(std::string_view project_id) {
  bolt::Connection connection = session();
  bolt::Result result =
      connection.run("MATCH (a:Analysis {project_id: $pid}) RETURN a ORDER BY a.created_at DESC",
                     Map{{"pid", std::string(project_id)}}, _database);
  std::vector<AnalysisSummary> summaries;
  for (const bolt::List& record : result.records) {
    const Map& stored = properties_of(result.get(record, "a"), 2);
    summaries.push_back({.id = text_property(stored, "id"),
                         .project_id = std::string(project_id),
                         .dialect = text_property(stored, "dialect"),
                         .sql_preview = text::slice(text_property(stored, "sql"), 0, 100),
                         .created_at = text_property(stored, "created_at"),
                         .node_count = int_property(stored, "node_count"),
                         .edge_count = int_property(stored, "edge_count"),
                         .warning_count = int_property(stored, "warning_count")});
  }
  return summaries;
}

// Joins the two pattern halves around the hop bound: an upstream call with depth 3 yields
// <-[:LINEAGE*1..3]-(u), and a depth of 0 or -1 yields 1..50. The bound has to be part of the text
// because Cypher takes no parameter there, while fqn and project are passed as parameters.
std::vector<lineage::LineageNode> Neo4jBackend::traverse(std::string_view pattern_start,
                                                         std::string_view pattern_end,
                                                         std::string_view fqn,
                                                         std::string_view project_id, int depth) {
  // Only the hop bound, an integer of ours, enters the statement's text.
  int hops = depth > 0 ? depth : kDefaultHops;
  std::string query = std::string(pattern_start) + std::to_string(hops) + std::string(pattern_end);
  bolt::Connection connection = session();
  bolt::Result result = connection.run(
      query, Map{{"fqn", std::string(fqn)}, {"pid", std::string(project_id)}}, _database);
  std::vector<lineage::LineageNode> nodes;
  // Read by position, since the callers name their single column differently, u or d.
  for (const bolt::List& record : result.records) nodes.push_back(neo4j_node(record.at(0)));
  return nodes;
}

// Relationships run from source to target, so walking against the arrows finds what feeds the
// start. The project restricts only the start node. DISTINCT returns a node once even if several
// paths reach it.
std::vector<lineage::LineageNode> Neo4jBackend::get_upstream(std::string_view fqn,
                                                             std::string_view project_id,
                                                             int depth) {
  return traverse("MATCH (start {fqn: $fqn, project_id: $pid})<-[:LINEAGE*1..",
                  "]-(u) RETURN DISTINCT u", fqn, project_id, depth);
}

// The mirror of get_upstream: the same walk along the arrows, towards what is derived from the
// start.
std::vector<lineage::LineageNode> Neo4jBackend::get_downstream(std::string_view fqn,
                                                               std::string_view project_id,
                                                               int depth) {
  return traverse("MATCH (start {fqn: $fqn, project_id: $pid})-[:LINEAGE*1..",
                  "]->(d) RETURN DISTINCT d", fqn, project_id, depth);
}

// Matches the exact fqn without a project filter, so one name can give several results, each with
// the project and analysis stored on its node.
std::vector<CrossProjectResult> Neo4jBackend::cross_project_search(std::string_view fqn) {
  bolt::Connection connection = session();
  bolt::Result result = connection.run("MATCH (n:LineageNode {fqn: $fqn}) RETURN n",
                                       Map{{"fqn", std::string(fqn)}}, _database);
  std::vector<CrossProjectResult> found;
  for (const bolt::List& record : result.records) {
    const Value& node = result.get(record, "n");
    const Map& stored = properties_of(node, 2);
    found.push_back({.fqn = std::string(fqn),
                     .project_id = text_property(stored, "project_id"),
                     .analysis_id = text_property(stored, "analysis_id"),
                     .direction = "match",
                     .node = neo4j_node(node)});
  }
  return found;
}

// Creates the project or finds the one with that name. ON CREATE applies the new id, description
// and time only to a new node, and the reply is read back from the server, so a second call for
// the same name returns the first call's id and description.
ProjectInfo Neo4jBackend::create_project(std::string_view name, std::string_view description) {
  std::string now = timeutil::isoformat(timeutil::utc_now());
  ProjectInfo info;
  {
    bolt::Connection connection = session();
    bolt::Result project = connection.run(
        "MERGE (p:Project {name: $name}) ON CREATE SET p.id = $id, p.description = $desc, "
        "p.created_at = $ts RETURN p.id AS id, p.name AS name, p.description AS desc, "
        "p.created_at AS ts",
        Map{{"name", std::string(name)},
            {"id", uuid4()},
            {"desc", std::string(description)},
            {"ts", now}},
        _database);
    // MERGE yields a row whether it creates or matches, so an empty reply means something is wrong
    // and there is no id to return.
    if (project.records.empty()) throw InternalError("The Neo4j server returned no project");
    const bolt::List& record = project.records.front();
    info.id = project.get(record, "id").as_string();
    info.name = project.get(record, "name").as_string();
    info.description = text_or(project.get(record, "desc"), "");
    info.created_at = text_or(project.get(record, "ts"), now);
    info.analysis_count =
        single_count(connection.run(kAnalysisCount, Map{{"pid", std::string(name)}}, _database));
  }
  return info;
}

// Merges two sources: Project nodes, sorted by name, and then project ids found only on analyses.
// With projects a and b and analyses under a and x, the list is a, b, x. Each entry costs one
// further count query on the same connection.
std::vector<ProjectInfo> Neo4jBackend::list_projects() {
  bolt::Connection connection = session();
  bolt::Result named = connection.run(
      "MATCH (p:Project) RETURN p.id AS id, p.name AS name, p.description AS desc, "
      "p.created_at AS ts ORDER BY p.name",
      {}, _database);
  bolt::Result keys =
      connection.run("MATCH (a:Analysis) RETURN DISTINCT a.project_id AS pid", {}, _database);

  std::vector<ProjectInfo> projects;
  std::set<std::string> named_projects;
  for (const bolt::List& record : named.records) {
    std::string name = named.get(record, "name").as_string();
    named_projects.insert(name);
    projects.push_back({.id = text_or(named.get(record, "id"), ""),
                        .name = name,
                        .description = text_or(named.get(record, "desc"), ""),
                        .created_at = text_or(named.get(record, "ts"), ""),
                        .analysis_count = single_count(
                            connection.run(kAnalysisCount, Map{{"pid", name}}, _database))});
  }
  for (const bolt::List& record : keys.records) {
    const Value& key = keys.get(record, "pid");
    // Skips analyses without a textual project_id and projects already listed above. What remains
    // has no Project node, so its key serves as both id and name.
    if (!key.is_string() || named_projects.contains(key.as_string())) continue;
    projects.push_back({.id = key.as_string(),
                        .name = key.as_string(),
                        .description = "",
                        .created_at = "",
                        .analysis_count = single_count(connection.run(
                            kAnalysisCount, Map{{"pid", key.as_string()}}, _database))});
  }
  return projects;
}

// No connection is held between operations, so forgetting the address is all there is to do.
// Calling it again does no harm.
void Neo4jBackend::close() { _driver.reset(); }

lineage::LineageNode Neo4jBackend::neo4j_node(const Value& node) {
  const Map& stored = properties_of(node, 2);
  lineage::LineageNode mapped;
  mapped.id = text_property(stored, "id");
  mapped.type = lineage::node_type_from_string(text_property(stored, "node_type"));
  mapped.name = text_property(stored, "name");
  mapped.fqn = text_property(stored, "fqn");
  mapped.table = text_property(stored, "table_name");
  mapped.schema_name = text_property(stored, "schema_name");
  mapped.database = text_property(stored, "db_name");
  // Looked up directly instead of through a helper that defaults to zero, so that a node without a
  // stored confidence keeps the default of LineageNode.
  const Value* confidence = property(stored, "confidence");
  if (confidence != nullptr && !confidence->is_null()) mapped.confidence = confidence->as_float();
  return mapped;
}

}  // namespace ostrel::storage
