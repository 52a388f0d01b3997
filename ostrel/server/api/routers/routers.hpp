#pragma once
// The route modules the package names, in the order it loads them; the web application mounts
// each module's router under "/api". The others (lineage, ...) are added by their own names.
#include <array>
#include <string_view>
#include <utility>

#include "ostrel/server/api/routers/analyze/analyze.hpp"
#include "ostrel/server/api/routers/dialects.hpp"
#include "ostrel/server/api/routers/projects.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/api/routing/route_table.hpp"

namespace ostrel::server::api::routers {

using RouterFactory = routing::Router (*)();

inline constexpr std::array<std::pair<std::string_view, RouterFactory>, 3> ROUTE_MODULES{{
    {"analyze", analyze::router},
    {"dialects", dialects::router},
    {"projects", projects::router},
}};

// The routers of every module of the list, in its order, under "/api".
void include_package_routers(routing::RouteTable& table);

}  // namespace ostrel::server::api::routers
