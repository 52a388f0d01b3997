#pragma once
// "/openapi.json", the interactive page "/docs" (Swagger UI, with its OAuth2 redirect) and
// "/redoc", from browser files built into the program: the pages work with no network.
#include "ostrel/server/api/routing/openapi.hpp"
#include "ostrel/server/api/routing/route_table.hpp"

namespace ostrel::server::api::routing {

// The schema is made on each request from the table as it stands, which does not change once
// the server runs.
void add_documentation_routes(RouteTable& table, const ApiInfo& info);

}  // namespace ostrel::server::api::routing
