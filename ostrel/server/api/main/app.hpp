#pragma once
// The web application: the route table with every route of the server, the start-up and
// shutdown hooks, and the layers a request passes, outside in: the error layer (an exception
// that escapes becomes 500 "Internal Server Error"), `log_requests`, the cross-origin layer, the
// asset read layer (`AssetReadLayer`) and the route table.
#include <httplib.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "ostrel/server/api/main/lifespan.hpp"
#include "ostrel/server/api/routing/route_table.hpp"

namespace ostrel::server::api::main {

inline constexpr std::string_view TITLE = "Ostrel Data Lineage API";
inline constexpr std::string_view DESCRIPTION =
    "Column-level data lineage analysis for SQL, stored procedures, dbt, and PySpark.";

class App {
 public:
  App() = default;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  routing::RouteTable routes;
  Lifespan lifespan;

  // One request through every layer; `body` reads a body the library has left unread.
  void handle(const httplib::Request& req, httplib::Response& res,
              const httplib::ContentReader* body = nullptr) const;
  // A request the route table never sees (a body over its route's limit) still passes the error
  // layer and the request log; `reply` writes its answer.
  void answer(const httplib::Request& req, httplib::Response& res,
              const routing::Handler& reply) const;
};

struct AppOptions {
  // Tests keep the process's logging as they set it.
  bool setup_logging = true;
};

// Builds the application: logging, documentation routes, the 18 routers under "/api" in their
// order, the health route, then the front end.
std::unique_ptr<App> build_app(const AppOptions& options = {});

// The process-wide application, built on first use.
App& app();

}  // namespace ostrel::server::api::main
