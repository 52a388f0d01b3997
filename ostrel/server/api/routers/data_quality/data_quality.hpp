#pragma once
// GET /api/v1/data-quality/overview: the overall score, status counts, dimension means and the
// twenty newest latest checks of the catalogue's tables and views, and a seven-day score trend.
#include "ostrel/server/api/routing/router.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::server::api::routers::data_quality {

// The overview as of `now` (its UTC date is the trend's last day).
Json data_quality_overview(timeutil::TimePoint now);

// Prefix "/v1/data-quality", tag "data-quality".
routing::Router router();

}  // namespace ostrel::server::api::routers::data_quality
