/*
 * Applies the asset read rule at both ends of one request. divert checks the path captures and
 * query values against hidden assets before the route runs, and hide_unreadable_assets prunes or
 * replaces the JSON reply afterwards. Both take the rule from rule(), and a null there means that
 * nothing is hidden, so request and reply pass unchanged.
 */
#include "ostrel/server/api/main/asset_read_layer.hpp"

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
    // A caller who cannot be identified counts as not signed in, so no rule is made and no error
    // is raised from here.
    return std::nullopt;
  }
}

}  // namespace

const routers::auth::AssetReadRule* AssetReadLayer::rule() {
  if (!looked_up_) {
    // Set before the lookup, so that a null outcome is remembered too and the caller is not looked
    // up twice.
    looked_up_ = true;
    if (const auto caller = signed_in_caller(req_)) {
      rule_.emplace(storage::get_asset_store(), *caller);
      if (rule_->hides_nothing()) rule_.reset();
    }
  }
  return rule_ ? &*rule_ : nullptr;
}

const routing::Handler* AssetReadLayer::divert(const routing::TableRoute& route) {
  if (!route.info.answer_as_missing) return nullptr;
  const routers::auth::AssetReadRule* read_rule = rule();
  if (read_rule == nullptr) return nullptr;
  // Entry 0 is the whole matched path; the captured parts start at 1.
  for (std::size_t i = 1; i < req_.matches.size(); ++i) {
    if (read_rule->names_hidden(req_.matches[i].str())) return &route.info.answer_as_missing;
  }
  for (const auto& [name, value] : req_.params) {
    if (read_rule->names_hidden(value)) return &route.info.answer_as_missing;
  }
  return nullptr;
}

void AssetReadLayer::hide_unreadable_assets(httplib::Response& res,
                                            const routing::Handler& answer_as_missing) {
  if (res.body.empty() || !res.get_header_value("Content-Type").starts_with("application/json")) {
    return;
  }
  const routers::auth::AssetReadRule* read_rule = rule();
  if (read_rule == nullptr) return;
  Json reply = Json::parse(res.body, nullptr, false);
  if (reply.is_discarded()) return;
  // False means the reply stays, with hidden entries already taken out of it in place; true means
  // the reply itself is about a hidden asset.
  if (!read_rule->prune(reply)) {
    // httplib holds -1 while no status has been set, which is sent as 200 here.
    routing::send_json(res, reply, res.status == -1 ? 200 : res.status);
    return;
  }
  if (answer_as_missing) {
    answer_as_missing(req_, res);
    return;
  }
  // A reply with both keys is in the envelope form, so its refusal keeps that form; others get a
  // plain "detail" object.
  if (reply.is_object() && reply.contains("success") && reply.contains("code")) {
    routers::send_refusal(res, 403, routers::auth::READ_REFUSED);
    return;
  }
  routing::send_json(res, Json::object({{"detail", routers::auth::READ_REFUSED}}), 403);
}

}  // namespace ostrel::server::api::main
