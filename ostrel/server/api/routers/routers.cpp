/*
 * Calls the factories in ROUTE_MODULES in list order and mounts each resulting router.
 */
#include "ostrel/server/api/routers/routers.hpp"

namespace ostrel::server::api::routers {

void include_package_routers(routing::RouteTable& table) {
  for (const auto& [name, router] : ROUTE_MODULES) table.include_router(router(), API_PREFIX);
}

}  // namespace ostrel::server::api::routers
