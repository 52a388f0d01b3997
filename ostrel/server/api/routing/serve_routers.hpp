#pragma once
// Serves routers under "/api" on a bare server through one route table, without the
// application's outer layers: what the route tests run against.
#include <httplib.h>

#include <memory>
#include <vector>

#include "ostrel/server/api/routing/catch_all.hpp"
#include "ostrel/server/api/routing/route_table.hpp"
#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routing {

inline void serve_routers(httplib::Server& server, const std::vector<Router>& routers) {
  auto table = std::make_shared<RouteTable>();
  for (const Router& router : routers) table->include_router(router, "/api");
  route_everything_to(
      server,
      [table](const httplib::Request& req, httplib::Response& res) { table->dispatch(req, res); },
      [table](const httplib::Request& req, httplib::Response& res,
              const httplib::ContentReader& body) { table->dispatch(req, res, &body); });
}

}  // namespace ostrel::server::api::routing
