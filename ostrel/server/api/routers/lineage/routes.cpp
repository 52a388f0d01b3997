/*
 * Builds the router under "/v1/lineage" and holds the direction and asset type helpers its
 * handlers share. Each handler is wrapped so that the caller is checked first, then the handler
 * runs and its JSON is sent. The two routes that name an asset also carry an answer_as_missing
 * handler, wrapped the same way.
 */
#include "ostrel/server/api/routers/lineage/routes.hpp"

#include "ostrel/util/text.hpp"

namespace ostrel::server::api::routers::lineage {

// Case and white space count: "Both" is refused.
void require_direction(const std::string& direction) {
  if (direction != "upstream" && direction != "downstream" && direction != "both") {
    throw HttpError(400, std::string(BAD_DIRECTION));
  }
}

std::string normalised_asset_type(std::string_view asset_type) {
  return text::strip(text::lower(asset_type));
}

routing::Router router(LineageRouteDependencies dependencies) {
  routing::Router out("/v1/lineage", "lineage");
  // The inner lambda copies the dependencies, because the parameter they come from is gone once
  // router() returns, while the handlers run later.
  auto route = [&dependencies](auto handler) {
    return [dependencies, handler](const httplib::Request& req, httplib::Response& res) {
      // Has to come first: when it throws, neither the handler nor send_json runs.
      dependencies.current_user(req);
      send_json(res, handler(req, dependencies));
    };
  };
  out.get("/snapshots", route([](const httplib::Request& req, const auto&) {
            return list_lineage_snapshots(req);
          }),
          {.name = "list_lineage_snapshots"});
  out.get("/snapshots/{snapshot_id}",
          route([](const httplib::Request& req, const auto&) { return get_lineage_snapshot(req); }),
          {.name = "get_lineage_snapshot"});
  out.get("/manifest", route([](const httplib::Request& req, const auto& deps) {
            return get_lineage_manifest(req, deps.list_datasources);
          }),
          {.name = "get_lineage_manifest",
           .answer_as_missing = route([](const httplib::Request& req, const auto& deps) {
             return get_missing_lineage_manifest(req, deps.list_datasources);
           })});
  // This pattern could also fit "manifest" or "snapshots", so it is registered after those fixed
  // paths.
  out.get("/{fqn:path}", route([](const httplib::Request& req, const auto& deps) {
            return get_asset_lineage(req, deps);
          }),
          {.name = "get_asset_lineage",
           .answer_as_missing = route([](const httplib::Request& req, const auto& deps) {
             return get_missing_asset_lineage(req, deps);
           })});
  return out;
}

}  // namespace ostrel::server::api::routers::lineage
