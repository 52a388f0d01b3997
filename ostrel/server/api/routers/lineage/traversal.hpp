#pragma once
// Between catalogue names and the FQNs of saved analyses: start FQNs by short name, the data
// source of an id or database name, and the walk that collects stored nodes and edges.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/server/api/routers/lineage/lineage.hpp"
#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers::lineage {

// A new store on "ostrel_kuzu.db" in the data directory, for one request.
std::unique_ptr<storage::KuzuBackend> get_backend();

// Whether `needle` stands in `fqn` at its start or right after a ".": "orders." is found in
// "raw.orders.id", not in "old_orders.id".
bool starts_a_name_part(std::string_view fqn, std::string_view needle);
// Whether `fqn` is `name` or ends in "." followed by it.
bool ends_with_name(std::string_view fqn, std::string_view name);

// Distinct stored FQNs with `short_name` + "." or "__" + `short_name` + "_src__." at the start of
// a name part; no defined order.
std::vector<std::string> collect_prefix_fqns(storage::KuzuBackend& backend,
                                             std::string_view short_name);
// Distinct stored FQNs naming the column itself: `table`.`column`, or the intermediate table's
// "__" + `table` + "_src__." + `column`, whole or after a ".".
std::vector<std::string> collect_column_fqns(storage::KuzuBackend& backend, std::string_view table,
                                             std::string_view column);

// A well-formed UUID with hyphens as it is; otherwise the id of the newest data source whose
// database or asset prefix is exactly the text; empty when none is.
std::string resolve_datasource_id(std::string_view name_or_uuid, const DataSourceList& sources);

// The name with each of its parts made one that nothing in the graph holds, its shape kept: the
// store asked for it does the work it does for any missing name, so that an asset answered as
// missing takes as long as one that is.
std::string unmatched_name(std::string_view fqn);

// Node mappings (first of each FQN) and edge mappings (first of each source, target and type)
// around the start FQNs; edges are fetched once per table of the start FQNs.
std::pair<std::vector<Json>, std::vector<Json>> traverse_and_collect(
    storage::KuzuBackend& backend, const std::vector<std::string>& start_fqns,
    std::string_view direction, int depth, const std::optional<std::string>& project);

// The first mapping of every id, in input order.
std::vector<Json> serialize_nodes(const std::vector<ostrel::lineage::LineageNode>& nodes);

Json lineage_response(std::string_view fqn, std::string_view asset_type, std::string_view direction,
                      int depth, std::vector<Json> nodes, std::vector<Json> edges);
Json empty_response(std::string_view datasource_id, std::string_view asset_type,
                    std::string message);

// The envelope of a failed query: success false, code 500.
Json failure_response(const std::string& error_text);

}  // namespace ostrel::server::api::routers::lineage
