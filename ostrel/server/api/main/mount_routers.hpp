#pragma once
// The 18 routers under "/api", in their fixed order.
#include "ostrel/server/api/routing/route_table.hpp"

namespace ostrel::server::api::main {

void mount_routers(routing::RouteTable& table);

}  // namespace ostrel::server::api::main
