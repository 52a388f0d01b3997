/*
 * Finds where a lineage walk starts, runs it and shapes the replies. The collect functions turn a
 * table or column name into stored FQNs, which traverse_and_collect follows through the graph,
 * merging the nodes and edges of all starts. Nodes are made distinct twice, by FQN during the walk
 * and by id when serialized. The caller owns the backend from get_backend and lends it by
 * reference, so opening and closing stay with the caller.
 */
#include "ostrel/server/api/routers/lineage/traversal.hpp"

#include <cctype>
#include <set>
#include <tuple>
#include <unordered_set>

#include "ostrel/server/api/schemas/envelope.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::server::api::routers::lineage {
namespace {

using storage::KuzuBackend;
using storage::TraversalScope;

// Python's uuid.UUID: hyphens, surrounding braces and a URN prefix ignored, then 32 hex digits.
bool is_well_formed_uuid(std::string_view text) {
  std::string hex(text);
  for (std::string_view prefix : {"urn:", "uuid:"}) {
    // Erases the first occurrence wherever it stands, not only at the front.
    if (const auto at = hex.find(prefix); at != std::string::npos) hex.erase(at, prefix.size());
  }
  while (!hex.empty() && (hex.front() == '{' || hex.front() == '}')) hex.erase(0, 1);
  while (!hex.empty() && (hex.back() == '{' || hex.back() == '}')) hex.pop_back();
  // Hyphens may stand anywhere, since only the 32 digits left over are checked.
  std::erase(hex, '-');
  if (hex.size() != 32) return false;
  for (char c : hex) {
    // The cast matters: isxdigit is undefined for a negative char, which a non-ASCII byte can be.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Cuts the last part: "raw.orders.id" gives "raw.orders", and a name without a dot stays whole.
std::string table_key(const std::string& fqn) {
  const auto dot = fqn.rfind('.');
  return dot == std::string::npos ? fqn : fqn.substr(0, dot);
}

using EdgeKey = std::tuple<Json, Json, std::string>;

// A missing id counts as null and a missing or non-text type as "", so edges lacking the same
// members can still be compared.
EdgeKey edge_key(const Json& edge) {
  auto member = [&](const char* key) { return edge.contains(key) ? edge.at(key) : Json(nullptr); };
  std::string type;
  if (edge.contains("type") && edge.at("type").is_string()) type = edge.at("type");
  return {member("source_id"), member("target_id"), type};
}

// Distinct FQNs of the store's substring hits of each text that pass `keep`.
template <class Keep>
std::vector<std::string> collect(KuzuBackend& backend, const std::vector<std::string>& texts,
                                 Keep keep) {
  std::vector<std::string> fqns;
  std::unordered_set<std::string> seen;
  for (const std::string& search : texts) {
    for (const ostrel::lineage::LineageNode& node : backend.search_nodes_by_prefix(search)) {
      // The store matches substrings, so "orders." also brings "old_orders.id", which keep
      // refuses. A refused FQN is not recorded as seen and can still be taken for a later text.
      if (keep(node.fqn, search) && seen.insert(node.fqn).second) fqns.push_back(node.fqn);
    }
  }
  return fqns;
}

}  // namespace

std::unique_ptr<KuzuBackend> get_backend() {
  return std::make_unique<KuzuBackend>(runtime::data_file("ostrel_kuzu.db").string());
}

bool starts_a_name_part(std::string_view fqn, std::string_view needle) {
  // Tries each occurrence, not just the first: in "old_orders.orders.id" the "orders." at 4
  // follows "_", but the one at 11 follows a dot.
  for (auto at = fqn.find(needle); at != std::string_view::npos; at = fqn.find(needle, at + 1)) {
    if (at == 0 || fqn[at - 1] == '.') return true;
  }
  return false;
}

bool ends_with_name(std::string_view fqn, std::string_view name) {
  if (!fqn.ends_with(name)) return false;
  // The size test must come first, or the index would wrap around for equal lengths. For
  // "raw.orders.id" and "orders.id" it is 13 - 9 - 1 = 3, the dot after "raw".
  return fqn.size() == name.size() || fqn[fqn.size() - name.size() - 1] == '.';
}

std::vector<std::string> collect_prefix_fqns(KuzuBackend& backend, std::string_view short_name) {
  const std::string name(short_name);
  // The closing dot keeps "orders" from matching "orders_old.id".
  return collect(backend, {name + ".", "__" + name + "_src__."}, starts_a_name_part);
}

std::vector<std::string> collect_column_fqns(KuzuBackend& backend, std::string_view table,
                                             std::string_view column) {
  const std::string table_text(table);
  const std::string column_text(column);
  // Matching at the end keeps "orders.id" from taking "raw.orders.id_hash".
  return collect(backend,
                 {table_text + "." + column_text, "__" + table_text + "_src__." + column_text},
                 ends_with_name);
}

std::string resolve_datasource_id(std::string_view name_or_uuid, const DataSourceList& sources) {
  // 32 hex digits without a hyphen are looked up as a name instead. A UUID is returned without
  // checking that a source has it.
  if (name_or_uuid.find('-') != std::string_view::npos && name_or_uuid.size() >= 32 &&
      is_well_formed_uuid(name_or_uuid)) {
    return std::string(name_or_uuid);
  }
  for (const DataSourceRecord& source : sources()) {
    if (source.database == name_or_uuid || source.asset_prefix == name_or_uuid) return source.id;
  }
  return {};
}

std::string unmatched_name(std::string_view fqn) {
  // A control character begins no stored name part.
  constexpr char NO_NAME_STARTS_WITH = '\x01';
  std::string out(1, NO_NAME_STARTS_WITH);
  for (std::size_t at = 0; at < fqn.size(); ++at) {
    out += fqn[at];
    // The second colon of "::" ends a part just as a dot does, a single colon does not. With ~ for
    // the control character, "raw.orders" becomes "~raw.~orders" and "a::b" becomes "~a::~b".
    const bool part_ends = fqn[at] == '.' || (fqn[at] == ':' && at > 0 && fqn[at - 1] == ':');
    if (part_ends) out += NO_NAME_STARTS_WITH;
  }
  return out;
}

std::pair<std::vector<Json>, std::vector<Json>> traverse_and_collect(
    KuzuBackend& backend, const std::vector<std::string>& start_fqns, std::string_view direction,
    int depth, const std::optional<std::string>& project) {
  const TraversalScope scope{.project_id = project, .depth = depth};
  std::vector<ostrel::lineage::LineageNode> nodes;
  std::unordered_set<std::string> seen_fqns;
  // The first node of an FQN wins, so one reached from two starts, or both upstream and
  // downstream, is kept once.
  auto take = [&](ostrel::lineage::LineageNode node) {
    if (seen_fqns.insert(node.fqn).second) nodes.push_back(std::move(node));
  };
  for (const std::string& start : start_fqns) {
    if (direction == "upstream" || direction == "both") {
      for (auto& node : backend.get_upstream(start, scope)) take(std::move(node));
    }
    if (direction == "downstream" || direction == "both") {
      for (auto& node : backend.get_downstream(start, scope)) take(std::move(node));
    }
    // The start nodes themselves: the walks return only nodes at least one hop away.
    for (auto& match : backend.cross_project_search(start)) take(std::move(match.node));
  }

  std::vector<Json> edges;
  // Without nodes no edges are asked for, so a reply never has edges alone.
  if (!nodes.empty()) {
    std::set<EdgeKey> seen_edges;
    std::unordered_set<std::string> seen_tables;
    for (const std::string& start : start_fqns) {
      // Starts "raw.orders.id" and "raw.orders.total" share the key "raw.orders", so only the
      // first one fetches edges.
      if (!seen_tables.insert(table_key(start)).second) continue;
      for (Json& edge : backend.get_lineage_edges(start, scope)) {
        // Different tables can return the same edge. The key holds copies, so it stays valid after
        // the edge is moved.
        if (seen_edges.insert(edge_key(edge)).second) edges.push_back(std::move(edge));
      }
    }
  }
  return {serialize_nodes(nodes), std::move(edges)};
}

std::vector<Json> serialize_nodes(const std::vector<ostrel::lineage::LineageNode>& nodes) {
  std::vector<Json> mappings;
  std::unordered_set<std::string> seen_ids;
  for (const ostrel::lineage::LineageNode& node : nodes) {
    // Nodes with different FQNs but one id collapse here, so the reply can hold fewer nodes than
    // the walk collected.
    if (seen_ids.insert(node.id).second) mappings.push_back(node.to_json());
  }
  return mappings;
}

Json lineage_response(std::string_view fqn, std::string_view asset_type, std::string_view direction,
                      int depth, std::vector<Json> nodes, std::vector<Json> edges) {
  // Taken before the vectors are moved into the reply.
  const std::size_t node_count = nodes.size();
  const std::size_t edge_count = edges.size();
  Json data = Json::object();
  data["fqn"] = fqn;
  data["asset_type"] = asset_type;
  data["direction"] = direction;
  data["depth"] = depth;
  data["nodes"] = std::move(nodes);
  data["edges"] = std::move(edges);
  data["node_count"] = node_count;
  data["edge_count"] = edge_count;
  return schemas::ApiResponse<Json>{.message = "Success", .data = std::move(data)}.to_json();
}

// Carries empty arrays and zero counts under the same keys as a filled reply, so a client can read
// both alike; the reason is in the message.
Json empty_response(std::string_view datasource_id, std::string_view asset_type,
                    std::string message) {
  Json data = Json::object();
  data["datasource_id"] = datasource_id;
  data["asset_type"] = asset_type;
  data["nodes"] = Json::array();
  data["edges"] = Json::array();
  data["node_count"] = 0;
  data["edge_count"] = 0;
  return schemas::ApiResponse<Json>{.message = std::move(message), .data = std::move(data)}
      .to_json();
}

// Puts the text into the reply unchanged, so paths have to be removed by the caller, as the
// manifest route does.
Json failure_response(const std::string& error_text) {
  return schemas::ApiResponse<Json>{
      .success = false, .code = 500, .message = "Lineage query failed: " + error_text}
      .to_json();
}

}  // namespace ostrel::server::api::routers::lineage
