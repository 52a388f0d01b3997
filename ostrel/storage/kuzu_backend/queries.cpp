// Lineage traversals and searches over every saved analysis. Caller values are bound; only the
// start map's fixed fragments and the hop bound enter the query text.
#include <set>
#include <tuple>
#include <unordered_set>

#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/kuzu_backend/row_values.hpp"

namespace ostrel::storage {

using lineage::LineageNode;

namespace {

// Depths pass through max_hops before they reach a pattern, so this caps how long a path a
// traversal may follow.
constexpr int MAX_HOPS = 30;

// Builds the RETURN list for one query variable, such as "n.id, n.node_type, ..." for "n". The
// columns get no alias, so a row's keys keep the variable as prefix; the same name must go to the
// MATCH pattern, to this function and to row_to_node, or the values are not found.
std::string node_columns(std::string_view var) {
  static constexpr std::string_view PROPERTIES[] = {
      "id",          "node_type",  "name",        "fqn",          "table_name",
      "schema_name", "db_name",    "parent_id",   "data_type",    "confidence",
      "metadata",    "project_id", "analysis_id", "datasource_id"};
  std::string columns;
  for (const std::string_view property : PROPERTIES) {
    if (!columns.empty()) columns += ", ";
    columns += std::string(var) + "." + std::string(property);
  }
  return columns;
}

constexpr std::string_view EDGE_COLUMNS =
    "a.id AS source_id, b.id AS target_id, a.fqn AS source_fqn, b.fqn AS target_fqn, "
    "r.edge_id, r.edge_type, r.transform_expr, r.confidence, r.sql_start, r.sql_end, "
    "r.analysis_id, r.project_id, r.metadata";

// Only 1 to 29 pass through unchanged; -1, 0, 30 and 45 all give 30. The result is at least 1,
// which keeps the range "*1..N" in the patterns valid.
int max_hops(int depth) { return depth > 0 && depth < MAX_HOPS ? depth : MAX_HOPS; }

// Empty text counts as no value, so a caller that passes "" gets an unfiltered query, not one that
// looks for empty text.
template <class Text>
bool present(const std::optional<Text>& value) {
  return value && !value->empty();
}

// "{fqn: $fqn[, project_id: $pid][, datasource_id: $dsid]}" with its parameters.
std::pair<std::string, kuzu::Params> start_map(std::string_view fqn, const TraversalScope& scope) {
  // Text and parameters grow together: each optional condition adds its placeholder and its value
  // in the same branch. The conditions apply to the start node only; the nodes reached from it are
  // not filtered.
  std::string map = "{fqn: $fqn";
  kuzu::Params params{{"fqn", std::string(fqn)}};
  if (present(scope.project_id)) {
    map += ", project_id: $pid";
    params.emplace_back("pid", *scope.project_id);
  }
  if (present(scope.datasource_id)) {
    map += ", datasource_id: $dsid";
    params.emplace_back("dsid", *scope.datasource_id);
  }
  map += "}";
  return {map, params};
}

// Follows edges backwards, from target to source. With 2 hops and "up" the walk is
// "(start)<-[:LINEAGE*1..2]-(up)". The lower bound of 1 leaves the start node out, unless a cycle
// leads back to it.
std::string upstream_pattern(const std::string& map, int hops, std::string_view var) {
  return "MATCH (start:LineageNode " + map + ") MATCH (start)<-[:LINEAGE*1.." +
         std::to_string(hops) + "]-(" + std::string(var) + ")";
}

std::string downstream_pattern(const std::string& map, int hops, std::string_view var) {
  return "MATCH (start:LineageNode " + map + ") MATCH (start)-[:LINEAGE*1.." +
         std::to_string(hops) + "]->(" + std::string(var) + ")";
}

// Turns a row of EDGE_COLUMNS into the record callers get. The order of the assignments is the
// order of the keys, which the tests check. Metadata is stored as text and parsed here, so
// malformed text throws.
Json edge_record(const kuzu::Row& row) {
  const std::string edge_id = kuzu::text_or_empty(row["r.edge_id"]);
  const std::string source = kuzu::text_or_empty(row["source_id"]);
  const std::string target = kuzu::text_or_empty(row["target_id"]);
  Json record = Json::object();
  // An edge stored without an id is named by its ends, as in "a1::t.a->a1::t.b", while "edge_id"
  // below still shows the stored value.
  record["id"] = edge_id.empty() ? source + "->" + target : edge_id;
  record["edge_id"] = row["r.edge_id"];
  record["source_id"] = row["source_id"];
  record["target_id"] = row["target_id"];
  record["type"] = row["r.edge_type"];
  record["transform_expr"] = kuzu::text_or_empty(row["r.transform_expr"]);
  record["confidence"] = row["r.confidence"];
  record["sql_start"] = row["r.sql_start"];
  record["sql_end"] = row["r.sql_end"];
  record["analysis_id"] = row["r.analysis_id"];
  record["metadata"] = kuzu::json_or_empty_object(row["r.metadata"]);
  return record;
}

// Keeps the first record of each (source, target, type).
class EdgeDeduplicator {
 public:
  // Returns true once per key and remembers it, so each query needs a deduplicator of its own. The
  // ids carry the analysis prefix, so the same edge saved by two analyses stays two records. A
  // type that is not text is compared by its JSON form, which makes two nulls equal.
  bool first_time(const kuzu::Row& row) {
    return seen_
        .emplace(kuzu::text_or_empty(row["source_id"]), kuzu::text_or_empty(row["target_id"]),
                 row["r.edge_type"].is_string() ? row["r.edge_type"].get<std::string>()
                                                : row["r.edge_type"].dump())
        .second;
  }

 private:
  std::set<std::tuple<std::string, std::string, std::string>> seen_;
};

}  // namespace

std::vector<LineageNode> KuzuBackend::traverse(bool upstream, std::string_view fqn,
                                               const TraversalScope& scope) {
  const auto [map, params] = start_map(fqn, scope);
  const int depth = scope.depth;
  const std::string_view var = upstream ? "upstream" : "downstream";
  const std::string pattern = upstream ? upstream_pattern(map, max_hops(depth), var)
                                       : downstream_pattern(map, max_hops(depth), var);
  std::vector<LineageNode> nodes;
  // DISTINCT matters because a node can be reached along several paths, or from several start
  // nodes that share the fqn. No order is asked for, so callers must not rely on one.
  for (const auto& row : run(pattern + " RETURN DISTINCT " + node_columns(var), params)) {
    nodes.push_back(row_to_node(row, var));
  }
  return nodes;
}

std::vector<LineageNode> KuzuBackend::get_upstream(std::string_view fqn,
                                                   std::string_view project_id, int depth) {
  // An empty project_id becomes an empty filter here, which start_map ignores, so the search then
  // starts in every project.
  return get_upstream(fqn, TraversalScope{.project_id = std::string(project_id), .depth = depth});
}

std::vector<LineageNode> KuzuBackend::get_upstream(std::string_view fqn,
                                                   const TraversalScope& scope) {
  return traverse(true, fqn, scope);
}

std::vector<LineageNode> KuzuBackend::get_downstream(std::string_view fqn,
                                                     std::string_view project_id, int depth) {
  return get_downstream(fqn, TraversalScope{.project_id = std::string(project_id), .depth = depth});
}

std::vector<LineageNode> KuzuBackend::get_downstream(std::string_view fqn,
                                                     const TraversalScope& scope) {
  return traverse(false, fqn, scope);
}

// Works in two stages: it collects the names reachable up and down from the start nodes, then
// reads the edges whose two ends both bear such names. The scope limits only the first stage, so
// edges from other projects and analyses come back too when their names match.
std::vector<Json> KuzuBackend::get_lineage_edges(std::string_view fqn,
                                                 const TraversalScope& scope) {
  const auto [map, params] = start_map(fqn, scope);
  const int hops = max_hops(scope.depth);
  // The patterns begin one hop away and normally do not return the start, so its own name is put
  // in first; without it the edges that touch the start would be lost.
  std::unordered_set<std::string> fqns{std::string(fqn)};
  for (const auto& row :
       run(upstream_pattern(map, hops, "up") + " RETURN DISTINCT up.fqn", params)) {
    fqns.insert(kuzu::text_or_empty(row["up.fqn"]));
  }
  for (const auto& row :
       run(downstream_pattern(map, hops, "down") + " RETURN DISTINCT down.fqn", params)) {
    fqns.insert(kuzu::text_or_empty(row["down.fqn"]));
  }
  const std::vector<std::string> fqn_list(fqns.begin(), fqns.end());
  EdgeDeduplicator dedup;
  std::vector<Json> records;
  for (const auto& row : run("MATCH (a:LineageNode)-[r:LINEAGE]->(b:LineageNode) "
                             "WHERE a.fqn IN $fqn_list RETURN " +
                                 std::string(EDGE_COLUMNS),
                             {{"fqn_list", fqn_list}})) {
    // The query tests only the source name. An edge that leaves the set, from a reachable name to
    // one that is not, is dropped here.
    if (!fqns.contains(kuzu::text_or_empty(row["target_fqn"]))) continue;
    if (dedup.first_time(row)) records.push_back(edge_record(row));
  }
  return records;
}

// Gives one result for each stored node with this exact fqn, so a name saved by two analyses
// appears twice, each time with its own project and analysis.
std::vector<CrossProjectResult> KuzuBackend::cross_project_search(std::string_view fqn) {
  std::vector<CrossProjectResult> results;
  for (const auto& row : run("MATCH (n:LineageNode {fqn: $fqn}) RETURN " + node_columns("n"),
                             {{"fqn", std::string(fqn)}})) {
    results.push_back(CrossProjectResult{.fqn = std::string(fqn),
                                         .project_id = kuzu::text_or_empty(row["n.project_id"]),
                                         .analysis_id = kuzu::text_or_empty(row["n.analysis_id"]),
                                         .direction = "match",
                                         .node = row_to_node(row, "n")});
  }
  return results;
}

// The text is bound and compared literally, with no wildcards: "orders." finds names in a table
// old_orders as well.
std::vector<LineageNode> KuzuBackend::search_nodes_by_prefix(std::string_view prefix) {
  std::vector<LineageNode> nodes;
  // Kuzu's CONTAINS finds nothing for empty text, which every name contains.
  for (const auto& row : run("MATCH (n:LineageNode) WHERE $prefix = '' OR CONTAINS(n.fqn, $prefix) "
                             "RETURN DISTINCT " +
                                 node_columns("n"),
                             {{"prefix", std::string(prefix)}})) {
    nodes.push_back(row_to_node(row, "n"));
  }
  return nodes;
}

std::vector<LineageNode> KuzuBackend::get_nodes_by_datasource(
    std::string_view datasource_id, std::optional<std::string_view> schema_name) {
  kuzu::Params params{{"dsid", std::string(datasource_id)}};
  std::string match = "MATCH (n:LineageNode {datasource_id: $dsid})";
  // With a schema the pattern is replaced as a whole, and $schema is bound only in this branch,
  // where the text uses it.
  if (present(schema_name)) {
    match = "MATCH (n:LineageNode {datasource_id: $dsid, schema_name: $schema})";
    params.emplace_back("schema", std::string(*schema_name));
  }
  std::vector<LineageNode> nodes;
  for (const auto& row : run(match + " RETURN DISTINCT " + node_columns("n"), params)) {
    nodes.push_back(row_to_node(row, "n"));
  }
  return nodes;
}

// Both ends must belong to the data source. With a schema both must lie in it as well, so an edge
// from s1 to s2 is listed without a schema but under neither s1 nor s2.
std::vector<Json> KuzuBackend::get_edges_by_datasource(
    std::string_view datasource_id, std::optional<std::string_view> schema_name) {
  kuzu::Params params{{"dsid", std::string(datasource_id)}};
  std::string match =
      "MATCH (a:LineageNode {datasource_id: $dsid})-[r:LINEAGE]->(b:LineageNode) "
      "WHERE b.datasource_id = $dsid";
  if (present(schema_name)) {
    match =
        "MATCH (a:LineageNode {datasource_id: $dsid, schema_name: $schema})"
        "-[r:LINEAGE]->(b:LineageNode {datasource_id: $dsid, schema_name: $schema})";
    params.emplace_back("schema", std::string(*schema_name));
  }
  EdgeDeduplicator dedup;
  std::vector<Json> records;
  for (const auto& row : run(match + " RETURN " + std::string(EDGE_COLUMNS), params)) {
    if (dedup.first_time(row)) records.push_back(edge_record(row));
  }
  return records;
}

}  // namespace ostrel::storage
