#pragma once
// GET /api/v1/dashboard/stats: asset counts by kind, data sources, pipelines, users and teams
// with their states, and the newest assets, pipelines and data sources.
#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routers::dashboard {

// Prefix "/v1/dashboard", tag "dashboard".
routing::Router router();

}  // namespace ostrel::server::api::routers::dashboard
