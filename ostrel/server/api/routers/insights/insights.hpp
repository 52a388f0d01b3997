#pragma once
// Figures computed per request from the catalogue: GET /api/v1/insights/overview (counts by
// kind, recent snapshots, the quality trend), /popular (tables and views ranked by version and
// columns) and /users (accounts ranked by the assets they own).
#include "ostrel/server/api/routing/router.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers::insights {

// The mean score and dimension means over the latest result of each of the first 50 table-like
// assets among the 200 newest.
Json get_quality_trend(const storage::AssetStore& asset_store);

// Prefix "/v1/insights", tag "insights".
routing::Router router();

}  // namespace ostrel::server::api::routers::insights
