/*
 * Passes a request through nested callbacks and assembles the routes they end in. `answer` holds
 * the outer layers and takes the innermost step as a handler; `handle` supplies route dispatch and
 * the asset read layer as that step, so both ways in share one request log and one error reply.
 * `build_app` fills the route table and the hooks, and the request methods are const and only read
 * them.
 */
#include "ostrel/server/api/main/app.hpp"

#include "ostrel/server/api/main/api_components.hpp"
#include "ostrel/server/api/main/asset_read_layer.hpp"
#include "ostrel/server/api/main/frontend.hpp"
#include "ostrel/server/api/main/health.hpp"
#include "ostrel/server/api/main/log_requests.hpp"
#include "ostrel/server/api/main/mount_routers.hpp"
#include "ostrel/server/api/main/operation_docs.hpp"
#include "ostrel/server/api/routing/cors.hpp"
#include "ostrel/server/api/routing/docs_pages.hpp"
#include "ostrel/server/api/routing/http_error.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/runtime/version.hpp"

namespace ostrel::server::api::main {

void App::answer(const httplib::Request& req, httplib::Response& res,
                 const routing::Handler& reply) const {
  try {
    log_requests(req, res, [&](const httplib::Request& request, httplib::Response& response) {
      routing::cors(request, response, [&](const auto& inner_req, auto& inner_res) {
        reply(inner_req, inner_res);
        // The library fills in 200 only when it writes the reply; the log reads it first.
        if (inner_res.status == -1) inner_res.status = 200;
      });
    });
  } catch (...) {
    // A fresh Response drops whatever headers and body the inner layers had set, so nothing
    // half-written goes out with the 500.
    res = httplib::Response();
    res.status = 500;
    res.set_content("Internal Server Error", "text/plain; charset=utf-8");
  }
}

void App::handle(const httplib::Request& req, httplib::Response& res,
                 const httplib::ContentReader* body) const {
  answer(req, res, [this, body](const httplib::Request& request, httplib::Response& response) {
    // Made anew for each request and used twice: to divert a route before it runs, and to filter
    // the response after it.
    AssetReadLayer reader(request);
    bool diverted = false;
    routes.dispatch(request, response, body,
                    [&](const routing::TableRoute& route, const httplib::Request&) {
                      const routing::Handler* instead = reader.divert(route);
                      diverted = instead != nullptr;
                      return instead;
                    });
    // What answers as missing is already as the caller may read it.
    if (diverted) return;
    // The lookup gives null when no route matches; an empty handler is then passed on, so `route`
    // is never followed when null.
    const routing::TableRoute* route = routes.find(request.method, request.path);
    reader.hide_unreadable_assets(
        response, route != nullptr ? route->info.answer_as_missing : routing::Handler());
  });
}

std::unique_ptr<App> build_app(const AppOptions& options) {
  // Done before anything is built, so that what the steps below log already meets the configured
  // levels.
  if (options.setup_logging) {
    logging_config::setup_logging({.console_level = logging_config::Level::DEBUG,
                                   .file_level = logging_config::Level::INFO,
                                   .enable_file = true});
  }
  auto app = std::make_unique<App>();
  routing::add_documentation_routes(app->routes, {.title = std::string(TITLE),
                                                  .description = std::string(DESCRIPTION),
                                                  .version = std::string(runtime::VERSION),
                                                  .components = api_components(),
                                                  .operations = operation_docs(),
                                                  .token_url = TOKEN_URL});
  mount_routers(app->routes);
  app->routes.add(
      "GET", "/api/health",
      [](const httplib::Request&, httplib::Response& res) { routing::send_json(res, health()); },
      {.name = "health"}, "health");
  mount_frontend(app->routes);
  add_server_hooks(app->lifespan);
  return app;
}

App& app() {
  // A function-local static is initialized once even when several threads call first. If building
  // throws, the next call tries again.
  static const std::unique_ptr<App> instance = build_app();
  return *instance;
}

}  // namespace ostrel::server::api::main
