/*
 * Answers the lineage request for one asset by its FQN, either from the store or as a name that is
 * missing. Both entry points read the query the same way; lookup() then picks a strategy by kind.
 * Databases and schemas return the saved nodes and edges of a whole data source, while columns,
 * tables and other names collect start points and traverse from them. Each strategy closes the
 * backend before it builds its reply. StoreHeldElsewhere passes through both entry points, and
 * other standard exceptions from the lookup do not leave them.
 */
#include <exception>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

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

// asset_type stays as the caller wrote it because replies echo it; " TABLE " comes back with its
// spaces. Only the choice of strategy uses the normalised form.
struct AssetQuery {
  std::string fqn;
  std::string asset_type;
  std::string direction;
  int depth;
  std::optional<std::string> project;
};

// "main.v" gives "v", a name without a dot is returned whole, and one ending in a dot gives an
// empty string.
std::string last_segment(std::string_view dotted) {
  const auto dot = dotted.rfind('.');
  return std::string(dot == std::string_view::npos ? dotted : dotted.substr(dot + 1));
}

// A catalogue name "source::local" read as every reader of names reads it: the data-source
// prefix ends at the first "::", and the dots of the rest separate the layers.
struct CatalogName {
  // Absent when the name has no "::", which differs from the empty source of "::x".
  std::optional<std::string> source{};
  // A view into the name that was read, so that string has to outlive this value.
  std::string_view local{};
};

// "shop.db::main.v" gives the source "shop.db" and the local name "main.v"; "a::b::c" gives "a"
// and "b::c".
CatalogName read_name(std::string_view fqn) {
  const auto marker = fqn.find("::");
  if (marker == std::string_view::npos) return {.local = fqn};
  return {.source = std::string(fqn.substr(0, marker)), .local = fqn.substr(marker + 2)};
}

// Without an asset type, a name the catalogue holds is taken as the kind of asset it is.
std::string strategy_of(const AssetQuery& q, const CatalogAssetType& catalog_asset_type) {
  std::string kind = normalised_asset_type(q.asset_type);
  // A type given by the caller wins, even if the catalogue says otherwise. From here on kind is
  // empty, and returning it sends lookup() down the path for tables and other names.
  if (!kind.empty() || !catalog_asset_type) return kind;
  const std::optional<catalog::AssetType> type = catalog_asset_type(q.fqn);
  if (!type) return kind;
  switch (*type) {
    case catalog::AssetType::DATABASE:
      return "database";
    case catalog::AssetType::SCHEMA:
      return "schema";
    case catalog::AssetType::TABLE:
    case catalog::AssetType::VIEW:
    case catalog::AssetType::MATERIALIZED_VIEW:
      return "table";
    case catalog::AssetType::COLUMN:
      return "column";
    default:
      return kind;
  }
}

// The data source and schema of a schema asset: "source::db.schema", or "source.schema".
std::pair<std::string, std::string> schema_place(std::string_view fqn) {
  // "src::db.crm" gives {"src", "crm"} and "demo.crm" gives {"demo", "crm"}. Without "::" the cut
  // is at the first dot, so "a.b.c" gives {"a", "b.c"}, and "demo" alone gives an empty schema.
  const CatalogName name = read_name(fqn);
  if (name.source) return {*name.source, last_segment(name.local)};
  const auto dot = fqn.find('.');
  if (dot == std::string_view::npos) return {std::string(fqn), ""};
  return {std::string(fqn.substr(0, dot)), std::string(fqn.substr(dot + 1))};
}

// This reply carries no direction or depth, unlike the one from lineage_response.
Json no_datasource(const AssetQuery& q, std::string message) {
  Json data = Json::object();
  data["fqn"] = q.fqn;
  data["asset_type"] = q.asset_type;
  data["nodes"] = Json::array();
  data["edges"] = Json::array();
  data["node_count"] = 0;
  data["edge_count"] = 0;
  return schemas::ApiResponse<Json>{.message = std::move(message), .data = std::move(data)}
      .to_json();
}

std::vector<Json> node_mappings(const std::vector<ostrel::lineage::LineageNode>& nodes) {
  std::vector<Json> out;
  out.reserve(nodes.size());
  for (const auto& node : nodes) out.push_back(node.to_json());
  return out;
}

// A missing key, a null or a value of another type reads as empty text, so an incomplete node or
// edge does not throw.
std::string text_member(const Json& mapping, const char* key) {
  if (!mapping.contains(key) || !mapping.at(key).is_string()) return {};
  return mapping.at(key).get<std::string>();
}

// Nodes whose FQN has the schema as one of its name parts or that were saved in it, and the
// edges between two of them.
void keep_schema(std::string_view schema, std::vector<Json>& nodes, std::vector<Json>& edges) {
  // The trailing dot makes the match cover a whole name part: for "crm", "crm.t.a" stays and
  // "xcrm.t.c" goes, unless that node was saved with the schema name "crm".
  const std::string needle = std::string(schema) + ".";
  std::erase_if(nodes, [&](const Json& node) {
    return !starts_a_name_part(text_member(node, "fqn"), needle) &&
           text_member(node, "schema_name") != schema;
  });
  // Collected after the nodes are filtered; built earlier, it would let through edges to removed
  // nodes.
  std::unordered_set<std::string> kept;
  for (const Json& node : nodes) kept.insert(text_member(node, "id"));
  std::erase_if(edges, [&](const Json& edge) {
    return !kept.contains(text_member(edge, "source_id")) ||
           !kept.contains(text_member(edge, "target_id"));
  });
}

// Takes everything saved for the data source without a traversal; direction and depth are only
// echoed.
Json dump_datasource(storage::KuzuBackend& backend, const AssetQuery& q,
                     const DataSourceList& sources) {
  const CatalogName name = read_name(q.fqn);
  // Without "::" the whole name is taken as the source. With it the local part has no effect here:
  // "shop.db::main" returns all of "shop.db".
  const std::string datasource = resolve_datasource_id(name.source.value_or(q.fqn), sources);
  if (datasource.empty()) {
    backend.close();
    return no_datasource(q, "No datasource found for database '" + q.fqn + "'");
  }
  auto nodes = node_mappings(backend.get_nodes_by_datasource(datasource));
  auto edges = backend.get_edges_by_datasource(datasource);
  backend.close();
  return lineage_response(q.fqn, q.asset_type, q.direction, q.depth, std::move(nodes),
                          std::move(edges));
}

Json dump_schema(storage::KuzuBackend& backend, const AssetQuery& q,
                 const DataSourceList& sources) {
  const auto [source_name, schema] = schema_place(q.fqn);
  const std::string datasource = resolve_datasource_id(source_name, sources);
  if (datasource.empty()) {
    backend.close();
    return no_datasource(q, "No datasource found for '" + source_name + "'");
  }
  auto nodes = node_mappings(backend.get_nodes_by_datasource(datasource));
  auto edges = backend.get_edges_by_datasource(datasource);
  backend.close();
  // A name that gives a source but no schema keeps the whole data source.
  if (!schema.empty()) keep_schema(schema, nodes, edges);
  return lineage_response(q.fqn, q.asset_type, q.direction, q.depth, std::move(nodes),
                          std::move(edges));
}

Json traverse_from(storage::KuzuBackend& backend, const AssetQuery& q,
                   std::vector<std::string> starts) {
  // With no saved name matching, the traversal is tried from the name exactly as the caller gave
  // it.
  if (starts.empty()) starts = {q.fqn};
  auto [nodes, edges] = traverse_and_collect(backend, starts, q.direction, q.depth, q.project);
  backend.close();
  return lineage_response(q.fqn, q.asset_type, q.direction, q.depth, std::move(nodes),
                          std::move(edges));
}

Json lookup(const AssetQuery& q, const LineageRouteDependencies& dependencies) {
  const std::string kind = strategy_of(q, dependencies.catalog_asset_type);
  // Declared before the read scope, so that the scope, which uses this backend's connection, is
  // destroyed first.
  std::unique_ptr<storage::KuzuBackend> backend = get_backend();
  // Its many statements share one hold: they do not each wait behind a run's save.
  const storage::kuzu::ReadScope reading(backend->connection());
  if (kind == "database") return dump_datasource(*backend, q, dependencies.list_datasources);
  if (kind == "schema") return dump_schema(*backend, q, dependencies.list_datasources);
  // Saved analyses name tables and columns as SQL does: by the last parts of the local name.
  const std::string_view local = read_name(q.fqn).local;
  if (kind == "column") {
    // A column name without a table cannot be placed, so it gets an empty lineage instead of an
    // error.
    const auto dot = local.rfind('.');
    if (dot == std::string_view::npos) {
      backend->close();
      return lineage_response(q.fqn, q.asset_type, q.direction, q.depth, {}, {});
    }
    // "main.v.id" gives the column "id" and the table "v"; the leading "main" is not used in the
    // search.
    const std::string column(local.substr(dot + 1));
    const std::string table = last_segment(local.substr(0, dot));
    return traverse_from(*backend, q, collect_column_fqns(*backend, table, column));
  }
  // Tables, views, materialised views and any other name.
  return traverse_from(*backend, q, collect_prefix_fqns(*backend, last_segment(local)));
}

AssetQuery read_query(const httplib::Request& req) {
  QueryReader query(req);
  // The rest of the path, which may contain slashes or be empty.
  AssetQuery q{.fqn = req.matches[1],
               .asset_type = query.text_or("asset_type", ""),
               .direction = query.text_or("direction", "both"),
               .depth = query.integer_or("depth", -1, std::pair{-1, 30}),
               .project = query.text("project")};
  query.finish();
  // Both entry points read the query outside their try blocks, so a refused value is reported as
  // such and not as a failed lineage query.
  require_direction(q.direction);
  return q;
}

}  // namespace

Json get_missing_asset_lineage(const httplib::Request& req,
                               const LineageRouteDependencies& dependencies) {
  const AssetQuery q = read_query(req);
  // Taken from the query alone: the catalogue is not asked here what kind of asset the name is.
  const std::string kind = normalised_asset_type(q.asset_type);
  if (kind == "database") {
    return no_datasource(q, "No datasource found for database '" + q.fqn + "'");
  }
  if (kind == "schema") {
    // A missing schema of a source the caller may read has no nodes; a hidden source is missing.
    const std::string source_name = schema_place(q.fqn).first;
    const auth::AssetReadRule rule(storage::get_asset_store(),
                                   server::auth::core::get_current_active_user(req));
    // An unknown source and a hidden one give the same reply. A known, readable source falls
    // through to the empty lineage at the end.
    if (resolve_datasource_id(source_name, dependencies.list_datasources).empty() ||
        rule.names_hidden(source_name)) {
      return no_datasource(q, "No datasource found for '" + source_name + "'");
    }
  }
  // The lookup runs under a substitute name and its result is dropped, while the reply is built
  // from q and so shows the name asked for. What remains of the lookup is that a store held
  // elsewhere is reported for a missing name too.
  AssetQuery nothing = q;
  nothing.fqn = unmatched_name(q.fqn);
  try {
    lookup(nothing, dependencies);
  } catch (const StoreHeldElsewhere&) {
    throw;
  } catch (const std::exception&) {
    // What the store would answer is not the answer: the name is missing either way.
  }
  return lineage_response(q.fqn, q.asset_type, q.direction, q.depth, {}, {});
}

Json get_asset_lineage(const httplib::Request& req, const LineageRouteDependencies& dependencies) {
  const AssetQuery q = read_query(req);
  try {
    return lookup(q, dependencies);
  } catch (const StoreHeldElsewhere&) {
    // Caught ahead of the general handler, so it leaves unchanged instead of becoming a failure
    // reply.
    throw;
  } catch (const std::exception& error) {
    logging_config::logger("ostrel.server.api.routers.lineage")
        ->error("Lineage query failed for FQN '{}': {}", q.fqn, error.what());
    // The log above gets the full error text; the reply gets it only after without_paths.
    return failure_response(without_paths(error.what()));
  }
}

}  // namespace ostrel::server::api::routers::lineage
