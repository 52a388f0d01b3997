#include "ostrel/server/api/main/asset_read_layer.hpp"

#include "ostrel/server/api/routers/auth/asset_read_rule.hpp"
#include "ostrel/server/api/routers/envelope_reply.hpp"
#include "ostrel/server/api/routing/http_error.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"

namespace ostrel::server::api::main {
namespace {

std::optional<server::auth::models::UserInDB> signed_in_caller(const httplib::Request& req) {
  if (!req.has_header("Authorization")) return std::nullopt;
  try {
    return server::auth::core::get_current_active_user(req);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

void hide_unreadable_assets(const httplib::Request& req, httplib::Response& res,
                            const routing::Handler& answer_as_missing) {
  if (res.body.empty() || !res.get_header_value("Content-Type").starts_with("application/json")) {
    return;
  }
  const auto caller = signed_in_caller(req);
  if (!caller) return;
  const routers::auth::AssetReadRule rule(storage::get_asset_store(), *caller);
  if (rule.hides_nothing()) return;
  Json reply = Json::parse(res.body, nullptr, false);
  if (reply.is_discarded()) return;
  if (!rule.prune(reply)) {
    routing::send_json(res, reply, res.status == -1 ? 200 : res.status);
    return;
  }
  if (answer_as_missing) {
    answer_as_missing(req, res);
    return;
  }
  if (reply.is_object() && reply.contains("success") && reply.contains("code")) {
    routers::send_refusal(res, 403, routers::auth::READ_REFUSED);
    return;
  }
  routing::send_json(res, Json::object({{"detail", routers::auth::READ_REFUSED}}), 403);
}

}  // namespace ostrel::server::api::main
