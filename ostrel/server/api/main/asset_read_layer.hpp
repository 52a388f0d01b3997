#pragma once
// Replies as the caller may read them. A request that names, in its path or query, an asset
// hidden from a signed-in caller goes straight to what its route answers for a missing asset
// (its `answer_as_missing`), so that hidden and missing take one path. After a route answered in
// JSON, the asset read rule takes out of its lists the entries that name a hidden asset; a reply
// that is itself about one becomes the route's answer for a missing asset, else the refusal the
// asset route gives.
#include <httplib.h>

#include <optional>

#include "ostrel/server/api/routers/auth/asset_read_rule.hpp"
#include "ostrel/server/api/routing/route_table.hpp"

namespace ostrel::server::api::main {

// One request's view of the rule: the caller's rule is made once, when first needed.
class AssetReadLayer {
 public:
  explicit AssetReadLayer(const httplib::Request& req) : req_(req) {}

  // The route's answer for a missing asset when the request names a hidden one; else null.
  const routing::Handler* divert(const routing::TableRoute& route);
  void hide_unreadable_assets(httplib::Response& res, const routing::Handler& answer_as_missing);

 private:
  // Null for a request without a signed-in caller, or a caller who may read everything.
  const routers::auth::AssetReadRule* rule();

  const httplib::Request& req_;
  bool looked_up_ = false;
  std::optional<routers::auth::AssetReadRule> rule_;
};

}  // namespace ostrel::server::api::main
