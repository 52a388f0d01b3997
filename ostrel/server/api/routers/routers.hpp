#pragma once
// The route modules the package names, in the order it loads them; the web application mounts
// each under "/api". The others (lineage, ...) are added by their own names.
#include <httplib.h>

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "ostrel/server/api/routers/analyze/analyze.hpp"
#include "ostrel/server/api/routers/auth/auth.hpp"
#include "ostrel/server/api/routers/dialects.hpp"
#include "ostrel/server/api/routers/projects.hpp"
#include "ostrel/server/api/routers/teams/teams.hpp"

namespace ostrel::server::api::routers {

using RouteHook = void (*)(httplib::Server&);

inline constexpr std::array<std::pair<std::string_view, RouteHook>, 5> ROUTE_MODULES{{
    {"analyze", analyze::add_routes},
    {"dialects", dialects::add_routes},
    {"projects", projects::add_routes},
    {"auth", auth::add_routes},
    {"teams", teams::add_routes},
}};

// Analyses take whole scripts in one body; beyond this a request is refused (413) before it
// holds a worker thread.
inline constexpr std::size_t MAX_REQUEST_BODY_BYTES = std::size_t{64} << 20;

// Sets the body limit and adds the routes of every module of the list, in its order.
void add_package_routes(httplib::Server& server);

}  // namespace ostrel::server::api::routers
