#pragma once
// Quality, governance, retention and access policies under "/api/v1/auth/policies": listed,
// read, created, updated, deleted, and a quality policy run against one asset of a registered
// data source with its result stored and returned.
#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routers::policies {

// Prefix "/v1/auth/policies", tag "policies".
routing::Router router();

}  // namespace ostrel::server::api::routers::policies
