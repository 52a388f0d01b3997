#include "ostrel/server/api/routers/lineage/routes.hpp"

#include "ostrel/util/text.hpp"

namespace ostrel::server::api::routers::lineage {

void require_direction(const std::string& direction) {
  if (direction != "upstream" && direction != "downstream" && direction != "both") {
    throw HttpError(400, std::string(BAD_DIRECTION));
  }
}

std::string normalised_asset_type(std::string_view asset_type) {
  return text::strip(text::lower(asset_type));
}

void add_routes(httplib::Server& server, LineageRouteDependencies dependencies) {
  const std::string prefix = std::string(API_PREFIX) + "/v1/lineage";
  auto route = [&dependencies](auto handler) {
    return guarded([dependencies, handler](const httplib::Request& req, httplib::Response& res) {
      dependencies.current_user(req);
      send_json(res, handler(req, dependencies));
    });
  };
  server.Get(prefix + "/snapshots", route([](const httplib::Request& req, const auto&) {
               return list_lineage_snapshots(req);
             }));
  server.Get(prefix + "/snapshots/([^/]+)", route([](const httplib::Request& req, const auto&) {
               return get_lineage_snapshot(req);
             }));
  server.Get(prefix + "/manifest", route([](const httplib::Request& req, const auto& deps) {
               return get_lineage_manifest(req, deps.list_datasources);
             }));
  server.Get(prefix + "/(.*)", route([](const httplib::Request& req, const auto& deps) {
               return get_asset_lineage(req, deps.list_datasources);
             }));
}

}  // namespace ostrel::server::api::routers::lineage
