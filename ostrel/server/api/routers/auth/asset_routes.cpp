// Catalogued assets: browsing, registration, changes, deletion, ownership and per-user grants.
#include "ostrel/server/api/routers/auth/asset_access.hpp"
#include "ostrel/server/api/routers/auth/asset_read_rule.hpp"
#include "ostrel/server/api/routers/auth/handlers.hpp"
#include "ostrel/server/api/routers/envelope_reply.hpp"
#include "ostrel/server/api/schemas/assets.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::server::api::routers::auth {
namespace {

using auth_models::UserInDB;
using catalog::Permission;
using storage::AssetPtr;
using storage::AssetStore;

// Ties one asset event to the caller's id and the request that caused it. `details` is taken by
// value and moved into the record, so handlers can build it in place. They call this after the
// store call and while still holding the access lock; a refused request has returned by then and
// leaves no such event.
void audit_asset_event(const UserInDB& caller, const char* action, const std::string& asset_id,
                       Json details, const httplib::Request& req) {
  auth_core::log_audit_event({.user_id = caller.id,
                              .action = action,
                              .resource_type = "asset",
                              .resource_id = asset_id,
                              .details = std::move(details)},
                             &req);
}

// A null pointer becomes an engaged optional that holds JSON null, not an empty optional, so
// send_success is still handed a data value when the store returned no record.
std::optional<Json> out_or_null(const AssetPtr& asset) {
  if (!asset) return Json(nullptr);
  return asset_to_out(*asset);
}

// Parses into the base DataAsset whatever "type" the body gives. Fields of a table or column, such
// as "database", have no place to go and are dropped, so neither create nor update can set them.
catalog::DataAsset read_asset_body(const httplib::Request& req) {
  return read_body<catalog::DataAsset>(req);
}

}  // namespace

// Pages through the store with the caller's filters, then drops the assets the read rule hides
// from this caller.
void list_assets(const httplib::Request& req, httplib::Response& res) {
  const UserInDB current_user = auth_core::get_current_active_user(req);
  std::vector<FieldError> errors;
  const auto asset_type = enum_query<catalog::AssetType>(req, "asset_type", errors);
  QueryReader query(req);
  const std::optional<std::string> owner_id = query.text("owner_id");
  const std::optional<std::string> search = query.text("search");
  const int skip = query.page_skip();
  const int limit = query.page_limit(100);
  // The enum error of asset_type was collected outside the reader. Handing the list over here,
  // before the store is touched, lets a bad asset_type be reported together with the reader's own
  // errors.
  finish_query(query, std::move(errors));
  AssetStore& store = storage::get_asset_store();
  // Built once per request and asked again for every asset of the page, so the whole page is
  // judged by the same rule.
  const AssetReadRule read_rule(store, current_user);
  Json assets = Json::array();
  // The store cuts the page before the read rule is applied. With limit 100 and three hidden
  // assets on the page the reply holds 97, so a short page does not mean that the list has ended.
  for (const AssetPtr& asset : store.list_assets({.asset_type = asset_type,
                               .owner_id = owner_id,
                               .search = search,
                               .skip = skip,
                               .limit = limit})) {
    // A caller denied reading an asset does not see it listed either.
    if (read_rule.may_read(asset->fqn)) {
      assets.push_back(asset_to_out(*asset));
    }
  }
  send_success(res, "Success", std::optional<Json>(std::move(assets)));
}

void get_asset(const httplib::Request& req, httplib::Response& res) {
  const UserInDB current_user = auth_core::get_current_active_user(req);
  AssetStore& store = storage::get_asset_store();
  const AssetPtr asset = readable_asset(store, current_user, req.matches[1].str());
  // readable_asset gives null for a hidden asset as well as for a missing one, and both get this
  // same text. A different reply for the hidden one would reveal that it exists.
  if (!asset) return send_refusal(res, 404, ASSET_NOT_FOUND);
  send_success(res, "Success", out_or_null(asset));
}

// Runs its checks from the general to the particular: the create permission, the body, the owner
// it names, then under the lock the name and the id. Nothing is written until all of them have
// passed.
void create_asset(const httplib::Request& req, httplib::Response& res) {
  // The name check below tells whether a name is taken, hidden or not: only those who may
  // create assets reach it.
  const UserInDB current_user = auth_core::PermissionChecker(Permission::ASSET_CREATE)(req);
  const catalog::DataAsset asset = read_asset_body(req);
  // Owning an asset gives rights over it: only an administrator hands one to someone else.
  if (asset.owner_id && *asset.owner_id != current_user.id &&
      current_user.role != catalog::Role::ADMIN) {
    // A body without an owner, or with the caller's own id, does not get here; for a caller who is
    // no admin, any other id does.
    return send_refusal(res, 403, "Only an admin can create an asset owned by another user");
  }
  AssetStore& store = storage::get_asset_store();
  // Held from the lookups to the end of the handler. Without it, two requests for the same FQN
  // could both find the name free and both go on to create it.
  const std::lock_guard lock(access_write_lock());
  if (store.get_asset(asset.fqn))
    return send_refusal(res, 400, "Asset with this FQN already exists");
  // An empty id is not looked up. A taken id leaves by exception as a 409, apart from the 400 for
  // a taken name, and the asset that holds the id stays as it was.
  if (!asset.id.empty() && store.get_asset_by_id(asset.id)) {
    throw HttpError(409, "Asset with this id already exists");
  }
  const AssetPtr created = store.create_asset(asset);
  // If the store hands back no record, the event falls back to the id from the body.
  audit_asset_event(
      current_user, "asset_create", created ? created->id : asset.id,
      Json::object({{"fqn", asset.fqn}, {"type", std::string(lineage::to_string(asset.type))}}),
      req);
  send_success(res, "Asset created successfully", out_or_null(created));
}

// Replaces the five editable base fields of a stored asset. The body is parsed before the lock is
// taken, so a malformed one fails without holding up other writers.
void update_asset(const httplib::Request& req, httplib::Response& res) {
  const UserInDB current_user = auth_core::get_current_active_user(req);
  const std::string asset_fqn = req.matches[1].str();
  const catalog::DataAsset body = read_asset_body(req);
  AssetStore& store = storage::get_asset_store();
  // Covers the read, the checks and the write, so the owner and grants judged below cannot be
  // changed in between by another handler that takes this lock.
  const std::lock_guard lock(access_write_lock());
  // Visibility comes before the right to update: a caller who may not read the asset gets 404, not
  // the 403 that would confirm it.
  const AssetPtr stored = readable_asset(store, current_user, asset_fqn);
  if (!stored) return send_refusal(res, 404, ASSET_NOT_FOUND);
  constexpr const char* refused = "Only the asset owner or admin can update this asset";
  if (!may_access_asset(store, current_user, *stored, Permission::ASSET_UPDATE)) {
    return send_refusal(res, 403, refused);
  }
  // The path decides which asset is changed, and an update cannot rename it: a body whose FQN
  // differs is refused, not followed.
  if (body.fqn != asset_fqn)
    return send_refusal(res, 400, "Asset FQN in path must match request body");
  // A grant to update is no grant to give the asset away.
  if (body.owner_id != stored->owner_id && !owns_or_administers(current_user, *stored)) {
    // Leaving the owner out counts as a change too: if the stored owner is "u1" and the body has
    // none, a caller with a mere update grant is refused, while the owner or an admin clears the
    // field.
    return send_refusal(res, 403, refused);
  }
  // The stored record takes the body's base fields and keeps its own kind and details, which
  // a body of base fields cannot carry.
  stored->name = body.name;
  stored->description = body.description;
  stored->owner_id = body.owner_id;
  stored->tags = body.tags;
  stored->custom_properties = body.custom_properties;
  // The id, FQN, type and version in the body are not copied, so a client cannot set them through
  // this route.
  const AssetPtr updated = store.update_asset(*stored);
  if (updated) {
    audit_asset_event(current_user, "asset_update", updated->id,
                      Json::object({{"fqn", updated->fqn}}), req);
  }
  send_success(res, "Asset updated successfully", out_or_null(updated));
}

void delete_asset(const httplib::Request& req, httplib::Response& res) {
  const UserInDB current_user = auth_core::get_current_active_user(req);
  AssetStore& store = storage::get_asset_store();
  const std::lock_guard lock(access_write_lock());
  const AssetPtr asset = readable_asset(store, current_user, req.matches[1].str());
  if (!asset) return send_refusal(res, 404, ASSET_NOT_FOUND);
  if (!may_access_asset(store, current_user, *asset, Permission::ASSET_DELETE)) {
    return send_refusal(res, 403, "Only the asset owner or admin can delete this asset");
  }
  // Deletes by the id of the record just checked, not by the path text. The event carries the FQN
  // because the record can no longer be looked up afterwards.
  if (store.delete_asset(asset->id)) {
    audit_asset_event(current_user, "asset_delete", asset->id, Json::object({{"fqn", asset->fqn}}),
                      req);
  }
  send_success(res, "Asset deleted successfully");
}

void set_asset_owner(const httplib::Request& req, httplib::Response& res) {
  const UserInDB current_user = auth_core::get_current_active_user(req);
  const std::string asset_fqn = req.matches[1].str();
  const auto request = read_body<schemas::SetAssetOwnerRequest>(req);
  AssetStore& store = storage::get_asset_store();
  const std::lock_guard lock(access_write_lock());
  const AssetPtr asset = readable_asset(store, current_user, asset_fqn);
  if (!asset) return send_refusal(res, 404, ASSET_NOT_FOUND);
  // Both conditions must hold. An update grant can satisfy the first, but the second keeps a mere
  // grantee from handing the asset to itself.
  if (!may_access_asset(store, current_user, *asset, Permission::ASSET_UPDATE) ||
      !owns_or_administers(current_user, *asset)) {
    return send_refusal(res, 403, "Only the asset owner or admin can set the owner");
  }
  const AssetPtr updated = store.set_asset_owner(asset_fqn, request.owner_id);
  if (updated) {
    audit_asset_event(current_user, "asset_set_owner", asset->id,
                      Json::object({{"fqn", asset_fqn}, {"new_owner_id", request.owner_id}}), req);
  }
  send_success(res, "Asset owner updated successfully", out_or_null(updated));
}

void transfer_asset_ownership(const httplib::Request& req, httplib::Response& res) {
  const UserInDB current_user = auth_core::get_current_active_user(req);
  const std::string asset_fqn = req.matches[1].str();
  const auto request = read_body<schemas::TransferOwnershipRequest>(req);
  AssetStore& store = storage::get_asset_store();
  const std::lock_guard lock(access_write_lock());
  const AssetPtr asset = readable_asset(store, current_user, asset_fqn);
  if (!asset) return send_refusal(res, 404, ASSET_NOT_FOUND);
  // Stricter than set_asset_owner: being an admin does not help here. An asset without an owner
  // compares unequal to any caller's id, so it cannot be transferred by this route either.
  if (asset->owner_id != current_user.id) {
    return send_refusal(res, 403, "Only the current owner can transfer ownership");
  }
  if (request.new_owner_id == current_user.id) {
    return send_refusal(res, 400, "Cannot transfer ownership to yourself");
  }
  // The store is given the expected present owner along with the new one, the same pair that the
  // event records.
  const AssetPtr updated =
      store.transfer_asset_ownership(asset_fqn, current_user.id, request.new_owner_id);
  if (updated) {
    audit_asset_event(current_user, "asset_transfer_ownership", asset->id,
                      Json::object({{"fqn", asset_fqn},
                                    {"old_owner_id", current_user.id},
                                    {"new_owner_id", request.new_owner_id}}),
                      req);
  }
  send_success(res, "Ownership transferred successfully", out_or_null(updated));
}

void set_asset_permissions(const httplib::Request& req, httplib::Response& res) {
  const UserInDB current_user = auth_core::get_current_active_user(req);
  const std::string asset_fqn = req.matches[1].str();
  QueryReader query(req);
  const std::string user_id = query.required_text("user_id");
  // The query is settled before the body is read, so a missing user_id is reported whatever the
  // body holds.
  query.finish();
  const auto request = read_body<schemas::SetAssetPermissionRequest>(req);
  AssetStore& store = storage::get_asset_store();
  const std::lock_guard lock(access_write_lock());
  const AssetPtr asset = readable_asset(store, current_user, asset_fqn);
  if (!asset) return send_refusal(res, 404, ASSET_NOT_FOUND);
  // Holding a grant on the asset does not let a user issue grants: it takes the owner or an admin,
  // as in set_asset_owner.
  if (!may_access_asset(store, current_user, *asset, Permission::ASSET_UPDATE) ||
      !owns_or_administers(current_user, *asset)) {
    return send_refusal(res, 403, "Only the asset owner or admin can set permissions");
  }
  // One row carries the whole permission list with a single is_deny flag, so allowing one
  // permission and denying another takes two requests. The FQN from the path and the type of the
  // stored asset go into it.
  store.set_asset_permission({.permission_id = uuid4(),
                              .user_id = user_id,
                              .asset_fqn = asset_fqn,
                              .asset_type = asset->type,
                              .permissions = request.permissions,
                              .is_deny = request.is_deny});
  // The event stores the permissions as their text, so that the log can be read without the enum.
  Json permissions = Json::array();
  for (Permission permission : request.permissions) {
    permissions.push_back(std::string(lineage::to_string(permission)));
  }
  audit_asset_event(current_user, "asset_set_permission", asset->id,
                    Json::object({{"fqn", asset_fqn},
                                  {"target_user_id", user_id},
                                  {"permissions", std::move(permissions)},
                                  {"is_deny", request.is_deny}}),
                    req);
  send_success(res, "Asset permissions set successfully");
}

}  // namespace ostrel::server::api::routers::auth
