/*
 * Answers the lineage manifest query, which asks for the graph around a table, view or column, or
 * for all of a database or schema. read_query turns the request into a ManifestQuery and refuses
 * bad parameters; gather then picks the store calls by asset type and wraps nodes and edges in a
 * success envelope. Both public handlers share that path and differ in the Asked value, which
 * decides whether altered names go to the store and whether its result is dropped. Parameters are
 * read before gather_answering_failures is entered, so their errors reach the caller as thrown and
 * not as a code 500 envelope.
 */
#include <exception>
#include <optional>

#include "ostrel/server/api/routers/auth/asset_read_rule.hpp"
#include "ostrel/server/api/routers/lineage/routes.hpp"
#include "ostrel/server/api/routers/lineage/traversal.hpp"
#include "ostrel/server/api/routers/without_paths.hpp"
#include "ostrel/server/api/schemas/envelope.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/store_held_elsewhere.hpp"

namespace ostrel::server::api::routers::lineage {
namespace {

struct ManifestQuery {
  std::string datasource_id;
  std::string asset_type;
  std::optional<std::string> schema;
  std::optional<std::string> table;
  std::optional<std::string> column;
  std::string direction;
  int depth;
  std::optional<std::string> project;
};

// Absent and empty count alike as not given.
bool given(const std::optional<std::string>& value) { return value && !value->empty(); }

// An absent value becomes null, so its key still stands in the manifest reply.
Json optional_text(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json _manifest_response(const ManifestQuery& q, std::vector<Json> nodes, std::vector<Json> edges) {
  // Counted before the moves below, after which the vectors can no longer be relied on for their
  // sizes.
  const std::size_t node_count = nodes.size();
  const std::size_t edge_count = edges.size();
  Json data = Json::object();
  data["datasource_id"] = q.datasource_id;
  data["asset_type"] = q.asset_type;
  data["schema"] = optional_text(q.schema);
  data["table"] = optional_text(q.table);
  data["column"] = optional_text(q.column);
  data["direction"] = q.direction;
  data["depth"] = q.depth;
  data["nodes"] = std::move(nodes);
  data["edges"] = std::move(edges);
  data["node_count"] = node_count;
  data["edge_count"] = edge_count;
  return schemas::ApiResponse<Json>{.message = "Success", .data = std::move(data)}.to_json();
}

// Keeps the store's order and drops no duplicates, unlike serialize_nodes, which the walk uses.
std::vector<Json> node_mappings(const std::vector<ostrel::lineage::LineageNode>& nodes) {
  std::vector<Json> out;
  out.reserve(nodes.size());
  for (const auto& node : nodes) out.push_back(node.to_json());
  return out;
}

// What the reply is of: what the graph holds, or an asked asset or source that nothing has (the
// store left unread).
enum class Asked { present, missing_asset, missing_source };

// The store is asked all the same, for names it does not hold: an asset answered as missing takes
// as long as one that is.
Json gather(const ManifestQuery& q, const DataSourceList& sources, Asked asked) {
  const bool as_missing = asked != Asked::present;
  // Only this copy is altered; q keeps the names as asked, and they are what the reply echoes.
  ManifestQuery asked_of_store = q;
  if (as_missing) {
    for (std::optional<std::string>* name :
         {&asked_of_store.schema, &asked_of_store.table, &asked_of_store.column}) {
      // An absent name stays absent, so the copy takes the same branches: the table "orders"
      // becomes "orders" behind a control character.
      if (*name) *name = unmatched_name(**name);
    }
  }
  // Opened by the first open(), so a reply about a missing parameter or an unknown type never
  // touches the store. Declared ahead of the read scope, it is destroyed after it, and the scope
  // does not outlive its connection.
  std::unique_ptr<storage::KuzuBackend> backend;
  // Its many statements share one hold: they do not each wait behind a run's save.
  std::optional<storage::kuzu::ReadScope> reading;
  const auto open = [&]() -> storage::KuzuBackend& {
    if (!backend) {
      backend = get_backend();
      reading.emplace(backend->connection());
    }
    return *backend;
  };
  // Does nothing when no branch has opened the store.
  const auto close = [&] {
    if (backend) backend->close();
  };
  auto empty = [&](std::string message) {
    close();
    return empty_response(q.datasource_id, q.asset_type, std::move(message));
  };
  auto traverse = [&](std::vector<std::string> starts) {
    auto [nodes, edges] = traverse_and_collect(open(), starts, q.direction, q.depth, q.project);
    close();
    // Whatever the walk found is dropped, so the reply holds empty lists whether or not an altered
    // name matched.
    if (as_missing) return _manifest_response(q, {}, {});
    return _manifest_response(q, std::move(nodes), std::move(edges));
  };
  const std::string kind = normalised_asset_type(q.asset_type);
  // These two kinds list what the datasource holds without a walk: direction and depth are only
  // echoed, and project is not used.
  if (kind == "database" || kind == "schema") {
    // A missing source skips the lookup and gets the same message as a name that resolves to
    // nothing.
    const std::string datasource = asked == Asked::missing_source
                                       ? std::string()
                                       : resolve_datasource_id(q.datasource_id, sources);
    if (datasource.empty()) return empty("No datasource for '" + q.datasource_id + "'");
    // Stays unset for a database, which asks for all schemas. When set, it views text owned by
    // asked_of_store, which outlives both store calls.
    std::optional<std::string_view> schema;
    if (kind == "schema") {
      if (!given(q.schema)) return empty("schema parameter is required");
      schema = *asked_of_store.schema;
    }
    auto nodes = node_mappings(open().get_nodes_by_datasource(datasource, schema));
    auto edges = open().get_edges_by_datasource(datasource, schema);
    close();
    if (as_missing) return _manifest_response(q, {}, {});
    return _manifest_response(q, std::move(nodes), std::move(edges));
  }
  if (kind == "table" || kind == "view" || kind == "materialized_view") {
    if (!given(q.table)) return empty("table parameter is required");
    const ManifestQuery& a = asked_of_store;
    // Stored hits are taken from any schema: "orders" may start at "raw.orders.id" and
    // "mart.orders.id" together. The asked schema only shapes the fallback.
    std::vector<std::string> starts = collect_prefix_fqns(open(), *a.table);
    // With no stored hit the walk starts at the name as asked, "raw.orders" with schema "raw" or
    // plain "orders" without one.
    if (starts.empty()) starts = {given(a.schema) ? *a.schema + "." + *a.table : *a.table};
    return traverse(std::move(starts));
  }
  if (kind == "column") {
    if (!given(q.table) || !given(q.column)) {
      return empty("table and column parameters are required");
    }
    const ManifestQuery& a = asked_of_store;
    std::vector<std::string> starts = collect_column_fqns(open(), *a.table, *a.column);
    if (starts.empty()) {
      // The same fallback one level deeper: "orders.id", or "raw.orders.id" when a schema is
      // given.
      const std::string column = *a.table + "." + *a.column;
      starts = {given(a.schema) ? *a.schema + "." + column : column};
    }
    return traverse(std::move(starts));
  }
  return empty("Unknown asset_type: " + q.asset_type);
}

Json gather_answering_failures(const ManifestQuery& q, const DataSourceList& sources, Asked asked) {
  try {
    return gather(q, sources, asked);
  } catch (const StoreHeldElsewhere&) {
    // Tried before the general handler, so this exception leaves the route instead of becoming a
    // code 500 envelope.
    throw;
  } catch (const std::exception& error) {
    // The log keeps the full error text, while the reply gets it only after without_paths.
    logging_config::logger("ostrel.server.api.routers.lineage")
        ->error("Lineage query failed: {}", error.what());
    return failure_response(without_paths(error.what()));
  }
}

ManifestQuery read_query(const httplib::Request& req) {
  QueryReader query(req);
  // Braced initialisers run in the order listed, so the parameters are read in this order and all
  // of them before finish().
  ManifestQuery q{.datasource_id = query.required_text("datasource_id"),
                  .asset_type = query.required_text("asset_type"),
                  .schema = query.text("schema"),
                  .table = query.text("table"),
                  .column = query.text("column"),
                  .direction = query.text_or("direction", "both"),
                  .depth = query.integer_or("depth", -1, std::pair{-1, 30}),
                  .project = query.text("project")};
  query.finish();
  // The walk compares the direction with these words and has no branch for another one, which
  // would silently skip both the upstream and the downstream search.
  require_direction(q.direction);
  return q;
}

}  // namespace

Json get_lineage_manifest(const httplib::Request& req, const DataSourceList& sources) {
  return gather_answering_failures(read_query(req), sources, Asked::present);
}

Json get_missing_lineage_manifest(const httplib::Request& req, const DataSourceList& sources) {
  // Read in full as for a present asset, so a bad parameter fails here in the same way.
  const ManifestQuery q = read_query(req);
  const std::string kind = normalised_asset_type(q.asset_type);
  // A database asked about is its source; a schema of a hidden source is of a missing one.
  bool source_hidden = kind == "database";
  // Only a schema needs the user's read rule; tables, views, columns and unknown types keep false
  // and are answered as missing_asset.
  if (kind == "schema") {
    const auth::AssetReadRule rule(storage::get_asset_store(),
                                   server::auth::core::get_current_active_user(req));
    source_hidden = rule.names_hidden(q.datasource_id);
  }
  return gather_answering_failures(q, sources,
                                   source_hidden ? Asked::missing_source : Asked::missing_asset);
}

}  // namespace ostrel::server::api::routers::lineage
