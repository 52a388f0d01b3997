/*
 * Serves the recent events and lets a caller list, add and drop its own asset subscriptions. Each
 * handler calls admit before it reads anything else of the request, and the subscription calls
 * work on the id of the user it returns, so a request has no way to name another user. The
 * subscriptions live in the feed store; subscribing also consults the asset store.
 */
#include "ostrel/server/api/routers/feeds/feeds.hpp"

#include "ostrel/server/api/routers/auth/asset_access.hpp"
#include "ostrel/server/api/routers/auth/asset_read_rule.hpp"
#include "ostrel/server/api/routers/envelope_reply.hpp"
#include "ostrel/server/api/routers/governance/governance_support.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/feed_store/feed_store.hpp"

namespace ostrel::server::api::routers::feeds {
namespace {

using governance::admit;
using governance::reply;

void list_feeds(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  QueryReader query(req);
  const int limit = query.page_limit(50);
  query.finish();
  reply(res, "Success", Json(storage::get_feed_store().list_feeds(limit)));
}

void list_subscriptions(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  reply(res, "Success", Json(storage::get_feed_store().list_subscriptions(current_user.id)));
}

void subscribe(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  const Json data = governance::read_object_body(req, {{"asset_fqn", governance::FieldKind::TEXT}});
  // A body without asset_fqn goes on as an empty name and has to pass the same lookup as any
  // other.
  const Json asset_fqn = data.value("asset_fqn", Json(""));
  // Only a catalogued asset the caller may read: one it may not read answers as one that does
  // not exist.
  if (!auth::readable_asset(storage::get_asset_store(), current_user,
                            asset_fqn.get<std::string>())) {
    return send_refusal_as_status(res, 404, auth::ASSET_NOT_FOUND);
  }
  // Absent event_types are handed on as null, which keeps them apart from an empty list, passed on
  // as sent.
  const Json event_types = data.contains("event_types") ? data["event_types"] : Json(nullptr);
  auto stored = storage::get_feed_store().subscribe(current_user.id, asset_fqn.get<std::string>(),
                                                    event_types);
  reply(res, "Subscribed", stored.value_or(Json(nullptr)));
}

// There is no asset lookup here, unlike in subscribe, so a subscription can be dropped after the
// asset is gone or no longer readable.
void unsubscribe(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  storage::get_feed_store().unsubscribe(current_user.id, routing::path_param(req, 1));
  reply(res, "Unsubscribed");
}

}  // namespace

routing::Router router() {
  routing::Router out("/v1", "feeds");
  out.get("/feeds", list_feeds, {.name = "list_feeds"});
  out.get("/subscriptions", list_subscriptions, {.name = "list_subscriptions"});
  out.post("/subscriptions", subscribe, {.name = "subscribe"});
  out.del("/subscriptions/{asset_fqn:path}", unsubscribe, {.name = "unsubscribe"});
  return out;
}

}  // namespace ostrel::server::api::routers::feeds
