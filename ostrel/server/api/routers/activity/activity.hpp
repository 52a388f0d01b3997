#pragma once
// The recent asset changes of all metadata snapshots, a page at a time: GET /api/v1/activity.
#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routers::activity {

// Prefix "/v1", tag "activity".
routing::Router router();

}  // namespace ostrel::server::api::routers::activity
