#pragma once
// The handlers of the lineage routes, each given the request after the caller was accepted.
#include <httplib.h>

#include <string>
#include <string_view>

#include "ostrel/server/api/routers/lineage/lineage.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers::lineage {

inline constexpr std::string_view BAD_DIRECTION = "direction must be upstream, downstream, or both";

// HttpError 400 unless the direction is exactly one of the three words.
void require_direction(const std::string& direction);

// Lower-cased, then stripped of white space at both ends.
std::string normalised_asset_type(std::string_view asset_type);

Json list_lineage_snapshots(const httplib::Request& req);
Json get_lineage_snapshot(const httplib::Request& req);
Json get_lineage_manifest(const httplib::Request& req, const DataSourceList& sources);
// What get_lineage_manifest answers when the asset it names is in neither the graph nor the
// sources.
Json get_missing_lineage_manifest(const httplib::Request& req, const DataSourceList& sources);
Json get_asset_lineage(const httplib::Request& req, const LineageRouteDependencies& dependencies);
// What get_asset_lineage answers for a name that nothing in the graph or the sources has.
Json get_missing_asset_lineage(const httplib::Request& req,
                               const LineageRouteDependencies& dependencies);

}  // namespace ostrel::server::api::routers::lineage
