#pragma once
// The API schema made from the route table (method, path, tag, summary, description) and the
// two documentation pages, which read that schema in the browser and need nothing from outside.
#include <string>
#include <string_view>

#include "ostrel/server/api/routing/route_table.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routing {

struct ApiInfo {
  std::string title;
  std::string description;
  std::string version;
};

Json openapi_schema(const RouteTable& table, const ApiInfo& info);

// "/openapi.json", "/docs", "/docs/oauth2-redirect" and "/redoc"; the schema is made on each
// request from the table as it stands, which does not change once the server runs.
void add_documentation_routes(RouteTable& table, const ApiInfo& info);

}  // namespace ostrel::server::api::routing
