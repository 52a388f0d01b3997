/*
 * Answers one page of recent changes from the snapshot store. The handler admits the request,
 * reads its query parameters and only then asks the store, so a request that throws on the way
 * never reaches it.
 */
#include "ostrel/server/api/routers/activity/activity.hpp"

#include "ostrel/server/api/routers/governance/governance_support.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/storage/snapshot_store/snapshot_store.hpp"

namespace ostrel::server::api::routers::activity {
namespace {

void get_recent_activity(const httplib::Request& req, httplib::Response& res) {
  governance::admit(req);
  QueryReader query(req);
  const int limit = query.page_limit(50);
  const int skip = query.page_skip();
  const std::optional<std::string> asset_type = query.text("asset_type");
  const std::optional<std::string> asset_fqn = query.text("asset_fqn");
  // Called once the last parameter has been read and before the store is queried.
  query.finish();
  const auto events = storage::get_snapshot_store().get_recent_changes(
      {.limit = limit, .skip = skip, .asset_type = asset_type, .asset_fqn = asset_fqn});
  governance::reply(res, "Success", Json(events));
}

}  // namespace

routing::Router router() {
  // The prefix joins the path below, so the route is /v1/activity under whatever the router is
  // mounted on.
  routing::Router out("/v1", "activity");
  out.get("/activity", get_recent_activity,
          {.name = "get_recent_activity",
           .description = "List recent asset changes across all snapshots."});
  return out;
}

}  // namespace ostrel::server::api::routers::activity
