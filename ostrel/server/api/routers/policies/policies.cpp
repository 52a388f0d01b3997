/*
 * Serves the policy routes through free functions that router() binds to their paths. Each handler
 * admits the caller first, then works on the shared policy store and answers through the
 * governance reply helpers. Changes to a stored policy load it before anything is written, because
 * the right to edit may rest on its creator. A quality check goes further: it finds the data
 * source behind the asset, runs the checker with that source's password, strips paths from the
 * error text and stores the result before replying.
 */
#include "ostrel/server/api/routers/policies/policies.hpp"

#include "ostrel/server/api/routers/governance/governance_support.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/api/routers/without_paths.hpp"
#include "ostrel/server/quality/checker.hpp"
#include "ostrel/server/quality/source_of_asset.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/policy_store/policy_store.hpp"
#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::server::api::routers::policies {
namespace {

using governance::admit;
using governance::FieldKind;
using governance::reply;
using governance::reply_failure;

// Shared by the handlers so that an id the store does not know gets the same 404 text on each
// route.
constexpr std::string_view NOT_FOUND = "Policy not found";
// The values the policy table's columns take.
const std::vector<std::string_view> POLICY_TYPES = {"quality", "governance", "retention", "access"};
// The views refer to string literals, so both lists stay valid for the life of the program.
const std::vector<std::string_view> POLICY_STATUSES = {"active", "inactive", "draft"};

// Create and update share this field list, so a field added here is accepted by both. policy_type
// and status are tied to the lists above, while target_type and schedule are plain text without a
// list of values. created_by is not among the fields; create_policy sets it from the admitted
// user.
Json read_policy_body(const httplib::Request& req) {
  return governance::read_object_body(req, {{"name", FieldKind::TEXT},
                                            {"description", FieldKind::TEXT},
                                            {"policy_type", FieldKind::TEXT, POLICY_TYPES},
                                            {"status", FieldKind::TEXT, POLICY_STATUSES},
                                            {"target_type", FieldKind::TEXT},
                                            {"target_domain", FieldKind::TEXT},
                                            {"target_tags", FieldKind::TEXT_LIST},
                                            {"target_fqn_prefix", FieldKind::TEXT},
                                            {"rules", FieldKind::OBJECT},
                                            {"schedule", FieldKind::TEXT}});
}

// The stored policy's creator, whose ownership a change may rest on.
std::optional<std::string> creator_of(const Json& policy) {
  // Reading the value as Json first lets a missing key, a null and a non-string all end as
  // nullopt; asking for a string directly would throw on a stored null.
  const Json creator = policy.value("created_by", Json(nullptr));
  return creator.is_string() ? std::optional(creator.get<std::string>()) : std::nullopt;
}

std::shared_ptr<spdlog::logger> _log() { return logging_config::logger("ostrel.policies"); }

void list_policies(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  QueryReader query(req);
  // Both filters go to the store as sent; they are not compared with POLICY_TYPES or
  // POLICY_STATUSES here.
  std::string policy_type = query.text_or("policy_type", "");
  std::string status = query.text_or("status", "");
  const int skip = query.page_skip();
  const int limit = query.page_limit(100);
  // Must come before the store is asked: until finish throws, limit=abc simply reads as the
  // fallback 100.
  query.finish();
  const auto policies =
      storage::get_policy_store().list_policies({.policy_type = std::move(policy_type),
                                                 .status = std::move(status),
                                                 .skip = skip,
                                                 .limit = limit});
  reply(res, "Success", Json(policies));
}

void get_policy(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  auto policy = storage::get_policy_store().get_policy(routing::path_param(req, 1));
  if (!policy) return reply_failure(res, 404, NOT_FOUND);
  reply(res, "Success", std::move(*policy));
}

void create_policy(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  // No owner is passed, since a new policy has no creator yet.
  governance::require_editor_or_owner(current_user);
  Json data = read_policy_body(req);
  // Set after the body is read, so the creator is the admitted user whatever the client sent.
  // Later changes look this value up through creator_of.
  data["created_by"] = current_user.id;
  auto stored = storage::get_policy_store().create_policy(data);
  // The client named no id, so an empty result here is a server failure and not a 404.
  if (!stored) throw InternalError("the new policy was not read back");
  _log()->info("[policies] created id={} type={} by={}", stored->value("id", ""),
               stored->value("policy_type", ""), current_user.id);
  reply(res, "Created", std::move(*stored));
}

void update_policy(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  // The body is read before the store is asked, so a malformed body is refused even when the id is
  // unknown.
  const Json data = read_policy_body(req);
  const std::string policy_id = routing::path_param(req, 1);
  const auto stored = storage::get_policy_store().get_policy(policy_id);
  if (!stored) return reply_failure(res, 404, NOT_FOUND);
  governance::require_editor_or_owner(current_user, creator_of(*stored));
  auto updated = storage::get_policy_store().update_policy(policy_id, data);
  // The policy can vanish between the lookup and this write, for instance through a concurrent
  // delete, so the 404 is needed a second time.
  if (!updated) return reply_failure(res, 404, NOT_FOUND);
  _log()->info("[policies] updated id={} by={}", policy_id, current_user.id);
  reply(res, "Updated", std::move(*updated));
}

void delete_policy(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  // Ownership can be judged only when the policy is there. For an unknown id this block is
  // skipped, and the false from delete_policy below becomes the 404.
  if (const auto stored = storage::get_policy_store().get_policy(routing::path_param(req, 1))) {
    governance::require_editor_or_owner(current_user, creator_of(*stored));
  }
  if (!storage::get_policy_store().delete_policy(routing::path_param(req, 1))) {
    return reply_failure(res, 404, NOT_FOUND);
  }
  reply(res, "Deleted");
}

void get_policy_assets(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  if (!storage::get_policy_store().get_policy(routing::path_param(req, 1))) {
    return reply_failure(res, 404, NOT_FOUND);
  }
  reply(res, "Success", Json::array());
}

void run_quality_check(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  const std::string policy_id = routing::path_param(req, 1);
  // The route declares this part as a path, so the FQN may contain slashes.
  const std::string asset_fqn = routing::path_param(req, 2);
  storage::PolicyStore& p_store = storage::get_policy_store();
  const auto policy = p_store.get_policy(policy_id);
  if (!policy) return reply_failure(res, 404, NOT_FOUND);
  // A check writes its result beside the policy.
  governance::require_editor_or_owner(current_user, creator_of(*policy));
  // A policy without a type reads as null, which differs from "quality" and is refused as well.
  if (policy->value("policy_type", Json(nullptr)) != "quality") {
    return reply_failure(res, 400, "Only quality policies can be checked");
  }
  storage::DataSourceStore& ds_store = storage::get_datasource_store();
  const quality::SourceChoice choice =
      quality::source_of_database(ds_store, quality::place_of(asset_fqn).database);
  // The database part of the FQN decides the source; when none is chosen, the refusal text
  // explains why and becomes the reply.
  if (!choice.source) return reply_failure(res, 400, choice.refusal);
  // Points into choice, so choice has to stay alive while ds_config is in use; both last until the
  // handler returns.
  const catalog::DataSource* ds_config = &*choice.source;
  // Stays empty when the store returns nothing for the id; the check still runs, with no password
  // handed over.
  std::optional<std::string> decrypted_password;
  if (auto found = ds_store.get_datasource_with_decrypted_password(ds_config->id)) {
    decrypted_password = std::move(found->second);
  }
  // The password goes to the checker alone: no log line, store or reply carries it.
  const quality::QualityChecker checker(asset_fqn, *ds_config, std::move(decrypted_password));
  Json result = checker.run(*policy);
  // The reason of a failed check may name the database file.
  if (result.contains("details") && result["details"].is_object() &&
      result["details"].value("error", Json(nullptr)).is_string()) {
    // Rewritten in place before the save below, so the stored result and the reply both carry the
    // shortened text.
    result["details"]["error"] = without_paths(result["details"]["error"].get<std::string>());
  }
  auto saved = p_store.save_check_result(result);
  if (!saved) throw InternalError("the check result was not read back");
  // The score is dumped as Json so that an integer, a fraction or a null can be logged alike.
  _log()->info("[policies] check complete policy={} asset={} score={} status={}", policy_id,
               asset_fqn, saved->value("score", Json(0)).dump(),
               saved->value("status", std::string()));
  reply(res, "Check completed", std::move(*saved));
}

}  // namespace

// The numbers given to path_param count a path's placeholders from 1: in the check route policy_id
// is 1 and asset_fqn is 2. Reordering placeholders therefore means changing the handler too.
routing::Router router() {
  routing::Router out("/v1/auth/policies", "policies");
  out.get("", list_policies, {.name = "list_policies"});
  out.get("/{policy_id}", get_policy, {.name = "get_policy"});
  out.post("", create_policy, {.name = "create_policy"});
  out.put("/{policy_id}", update_policy, {.name = "update_policy"});
  out.del("/{policy_id}", delete_policy, {.name = "delete_policy"});
  out.get("/{policy_id}/assets", get_policy_assets,
          {.name = "get_policy_assets",
           .description = "List assets covered by a policy (stub \u2014 full implementation needs "
                          "asset scan)."});
  out.post("/{policy_id}/check/{asset_fqn:path}", run_quality_check,
           {.name = "run_quality_check",
            .description = "Run a specific quality policy check against an asset."});
  return out;
}

}  // namespace ostrel::server::api::routers::policies
