/*
 * Serves the glossary: terms in a tree, the assets tied to them, each user's favorite terms and
 * summary figures. Handlers call admit first; a change to a term or its assets also passes
 * require_editor_or_owner, with the stored creator where the term already exists. Favorites are
 * kept under the calling user's id and need no such check. Terms go out through term_to_out, which
 * fixes the fields of the reply, while the terms themselves live in the glossary store.
 */
#include "ostrel/server/api/routers/glossary/glossary.hpp"

#include "ostrel/server/api/routers/governance/governance_support.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/api/schemas/glossary.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/glossary_store/glossary_store.hpp"
#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::server::api::routers::glossary {
namespace {

using governance::admit;
using governance::reply;
using governance::reply_failure;

constexpr std::string_view TERM_NOT_FOUND = "Glossary term not found";

Json strings(const std::vector<std::string>& values) { return Json(values); }

void list_glossary_terms(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  storage::GlossaryStore& store = storage::get_glossary_store();
  Json out = Json::array();
  for (const Json& term : store.get_term_tree()) {
    // Related assets are fetched for the top-level terms only; term_to_out gives nested terms an
    // empty relatedAssetFqns.
    out.push_back(term_to_out(term, store.get_related_assets(term.at("id").get<std::string>())));
  }
  reply(res, "Success", out);
}

void get_glossary_term(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  storage::GlossaryStore& store = storage::get_glossary_store();
  const std::string term_id = routing::path_param(req, 1);
  const auto term = store.get_term(term_id);
  if (!term) return reply_failure(res, 404, TERM_NOT_FOUND);
  const auto related = store.get_related_assets(term_id);
  Json children = Json::array();
  // Each direct child gets its own related assets here. Terms further down go through the
  // recursion in term_to_out, which passes an empty list.
  for (const Json& child : term->value("children", Json::array())) {
    children.push_back(
        term_to_out(child, store.get_related_assets(child.at("id").get<std::string>())));
  }
  Json out = term_to_out(*term, related);
  // Replaces the children that term_to_out built with empty asset lists by the ones filled above,
  // so it has to come after that call.
  out["children"] = children;
  reply(res, "Success", out);
}

// The term's creator, whose ownership a change may rest on.
std::optional<std::string> creator_of(const Json& term) {
  const Json creator = term.value("created_by", Json(nullptr));
  // Null or any other non-string counts as no creator, so get never meets a wrong type.
  return creator.is_string() ? std::optional(creator.get<std::string>()) : std::nullopt;
}

void create_glossary_term(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  // There is no stored term yet, so no creator is passed, and the right is checked before the body
  // is read.
  governance::require_editor_or_owner(current_user);
  const auto term_in = read_body<schemas::GlossaryTermCreate>(req);
  storage::GlossaryStore& store = storage::get_glossary_store();
  // An empty parent id makes a root, as an absent one does.
  std::optional<std::string> parent_id;
  if (term_in.parentId && !term_in.parentId->empty()) parent_id = *term_in.parentId;
  if (parent_id && !store.get_term(*parent_id)) {
    return reply_failure(res, 400, "Parent term not found");
  }
  const auto created = store.create_term({.name = term_in.name,
                                          .description = term_in.description,
                                          .fqn = term_in.fqn,
                                          .icon = term_in.icon,
                                          .tag = term_in.tag,
                                          .synonyms = term_in.synonyms,
                                          .examples = term_in.examples,
                                          .parent_id = parent_id,
                                          .created_by = current_user.id});
  if (!created) throw InternalError("the new glossary term was not read back");
  reply(res, "Glossary term created successfully", term_to_out(*created, {}));
}

void update_glossary_term(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  const auto term_in = read_body<schemas::GlossaryTermUpdate>(req);
  storage::GlossaryStore& store = storage::get_glossary_store();
  const std::string term_id = routing::path_param(req, 1);
  const auto stored = store.get_term(term_id);
  if (!stored) return reply_failure(res, 404, TERM_NOT_FOUND);
  // The right can be judged only once the term is loaded, as its creator counts. A missing term
  // therefore answers 404 before any refusal for lack of rights.
  governance::require_editor_or_owner(current_user, creator_of(*stored));
  // With clearParent set the given parent id is not looked up, so an unknown one does not fail the
  // request at this point; both values are still handed to the store.
  if (!term_in.clearParent && term_in.parentId && !store.get_term(*term_in.parentId)) {
    return reply_failure(res, 400, "Parent term not found");
  }
  std::optional<Json> updated;
  // Only InvalidValue becomes a 400 with the exception's own text; other exceptions leave the
  // handler.
  try {
    updated = store.update_term(term_id, {.name = term_in.name,
                                          .description = term_in.description,
                                          .fqn = term_in.fqn,
                                          .icon = term_in.icon,
                                          .tag = term_in.tag,
                                          .synonyms = term_in.synonyms,
                                          .examples = term_in.examples,
                                          .parent_id = term_in.parentId,
                                          .clear_parent = term_in.clearParent});
  } catch (const InvalidValue& refused) {
    // The term itself or one of its descendants as the new parent.
    return reply_failure(res, 400, refused.what());
  }
  // The term was found above, so an empty result here is reported as a failed update, 500, and not
  // as an unknown id.
  if (!updated) return reply_failure(res, 500, "Failed to update glossary term");
  reply(res, "Glossary term updated successfully",
        term_to_out(*updated, store.get_related_assets(term_id)));
}

void delete_glossary_term(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  storage::GlossaryStore& store = storage::get_glossary_store();
  const std::string term_id = routing::path_param(req, 1);
  const auto stored = store.get_term(term_id);
  if (!stored) return reply_failure(res, 404, TERM_NOT_FOUND);
  governance::require_editor_or_owner(current_user, creator_of(*stored));
  if (!store.delete_term(term_id)) return reply_failure(res, 500, "Failed to delete glossary term");
  reply(res, "Glossary term deleted successfully");
}

void get_term_related_assets(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  storage::GlossaryStore& store = storage::get_glossary_store();
  const std::string term_id = routing::path_param(req, 1);
  // Without this check an unknown term could look like one that has no assets.
  if (!store.get_term(term_id)) return reply_failure(res, 404, TERM_NOT_FOUND);
  reply(res, "Success", strings(store.get_related_assets(term_id)));
}

void relate_assets_to_term(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  const auto request = read_body<schemas::GlossaryAssetRelateRequest>(req);
  storage::GlossaryStore& store = storage::get_glossary_store();
  const std::string term_id = routing::path_param(req, 1);
  const auto stored = store.get_term(term_id);
  if (!stored) return reply_failure(res, 404, TERM_NOT_FOUND);
  governance::require_editor_or_owner(current_user, creator_of(*stored));
  // Names that existing_fqns does not return are dropped without an error: of a and b with only a
  // catalogued, just a goes on to relate_assets. The reply carries what that call returns, so a
  // caller can compare it with what it sent.
  const std::vector<std::string> accepted =
      storage::get_asset_store().existing_fqns(request.assetFqns);
  reply(res, "Assets related successfully", strings(store.relate_assets(term_id, accepted)));
}

void get_my_favorites(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  reply(res, "Success", strings(storage::get_glossary_store().get_favorites(current_user.id)));
}

void add_favorite(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  const auto request = read_body<schemas::GlossaryFavoriteRequest>(req);
  storage::GlossaryStore& store = storage::get_glossary_store();
  if (!store.get_term(request.termId)) return reply_failure(res, 404, TERM_NOT_FOUND);
  store.add_favorite(request.termId, current_user.id);
  // The list is read again after the change, so the caller gets its full set of favorites and not
  // just the new one.
  reply(res, "Favorite added", strings(store.get_favorites(current_user.id)));
}

void remove_favorite(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  storage::GlossaryStore& store = storage::get_glossary_store();
  // The term is not looked up, so a term that is already gone does not stop the request; the reply
  // is the list that remains.
  store.remove_favorite(routing::path_param(req, 1), current_user.id);
  reply(res, "Favorite removed", strings(store.get_favorites(current_user.id)));
}

void get_glossary_stats(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  const Json stats = storage::get_glossary_store().get_stats();
  // Going through GlossaryStatsOut gives the reply the shape of the schema instead of the store's
  // raw JSON.
  reply(res, "Success", schemas::GlossaryStatsOut::from_json(stats).to_json());
}

}  // namespace

// Maps a stored term to its reply form, children first. id, name, fqn, createdAt and updatedAt are
// read with at, so a term lacking one of them throws; the other fields fall back to a default when
// absent. related_fqns applies to the outermost term alone, as the recursion passes an empty list.
Json term_to_out(const Json& term, const std::vector<std::string>& related_fqns) {
  Json children = Json::array();
  // A missing or non-array children value ends the recursion, so a leaf goes out with an empty
  // array and not null.
  const Json nested = term.value("children", Json(nullptr));
  if (nested.is_array()) {
    for (const Json& child : nested) children.push_back(term_to_out(child, {}));
  }
  Json out = Json::object();
  out["id"] = term.at("id");
  out["name"] = term.at("name");
  out["description"] = term.value("description", Json(""));
  out["fqn"] = term.at("fqn");
  out["icon"] = term.value("icon", Json(std::string(storage::DEFAULT_TERM_ICON)));
  out["tag"] = term.value("tag", Json(std::string(storage::DEFAULT_TERM_TAG)));
  out["synonyms"] = term.value("synonyms", Json::array());
  out["examples"] = term.value("examples", Json::array());
  out["parentId"] = term.value("parentId", Json(nullptr));
  out["relatedAssetFqns"] = Json(related_fqns);
  out["children"] = children;
  out["createdBy"] = term.value("createdBy", Json(nullptr));
  out["createdAt"] = term.at("createdAt");
  out["updatedAt"] = term.at("updatedAt");
  return out;
}

// Each pattern with a placeholder has exactly one, which is why the handlers read path_param(req,
// 1). A literal segment in front, as in "/favorites/{term_id}", does not shift that index.
routing::Router router() {
  routing::Router out("/v1/glossary", "glossary");
  out.get("", list_glossary_terms,
          {.name = "list_glossary_terms", .description = "List all glossary terms as a tree."});
  out.get("/{term_id}", get_glossary_term,
          {.name = "get_glossary_term", .description = "Get a glossary term by ID."});
  out.post("", create_glossary_term,
           {.name = "create_glossary_term", .description = "Create a new glossary term."});
  out.put("/{term_id}", update_glossary_term,
          {.name = "update_glossary_term", .description = "Update an existing glossary term."});
  out.del("/{term_id}", delete_glossary_term,
          {.name = "delete_glossary_term", .description = "Delete a glossary term."});
  out.get("/{term_id}/assets", get_term_related_assets,
          {.name = "get_term_related_assets",
           .description = "Get related asset FQNs for a glossary term."});
  out.put(
      "/{term_id}/assets", relate_assets_to_term,
      {.name = "relate_assets_to_term", .description = "Set related assets for a glossary term."});
  out.get(
      "/favorites/my", get_my_favorites,
      {.name = "get_my_favorites", .description = "Get favorite term IDs for the current user."});
  out.post("/favorites", add_favorite,
           {.name = "add_favorite", .description = "Add a term to favorites."});
  out.del("/favorites/{term_id}", remove_favorite,
          {.name = "remove_favorite", .description = "Remove a term from favorites."});
  out.get("/stats/summary", get_glossary_stats,
          {.name = "get_glossary_stats", .description = "Get glossary statistics."});
  return out;
}

}  // namespace ostrel::server::api::routers::glossary
