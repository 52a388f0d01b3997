#pragma once
// The feed of recent events and each caller's own asset subscriptions, under "/api/v1".
#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routers::feeds {

// Prefix "/v1", tag "feeds".
routing::Router router();

}  // namespace ostrel::server::api::routers::feeds
