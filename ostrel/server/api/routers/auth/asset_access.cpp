/*
 * Decides access from the asset's owner, the user's grant row and the user's role, in that order
 * for changes. Reads go to AssetReadRule instead, so that a direct read and a listing follow the
 * same denials.
 */
#include "ostrel/server/api/routers/auth/asset_access.hpp"

#include <algorithm>

#include "ostrel/server/api/routers/auth/asset_read_rule.hpp"

namespace ostrel::server::api::routers::auth {

bool owns_or_administers(const server::auth::models::UserInDB& user,
                         const catalog::DataAsset& asset) {
  return (asset.owner_id && *asset.owner_id == user.id) || user.role == catalog::Role::ADMIN;
}

bool may_access_asset(const storage::AssetStore& store, const server::auth::models::UserInDB& user,
                      const catalog::DataAsset& asset, catalog::Permission permission) {
  if (permission == catalog::Permission::ASSET_READ) {
    return AssetReadRule(store, user).may_read(asset.fqn);
  }
  if (asset.owner_id && *asset.owner_id == user.id) return true;
  const std::optional<catalog::AssetPermission> grant =
      store.get_asset_permissions(user.id, asset.fqn);
  // A row that does not list the permission decides nothing: with a row for asset:update only, a
  // delete still falls through to the role, refusing a viewer and admitting an administrator.
  if (grant && std::find(grant->permissions.begin(), grant->permissions.end(), permission) !=
                   grant->permissions.end()) {
    return !grant->is_deny;
  }
  return user.role == catalog::Role::ADMIN;
}

storage::AssetPtr readable_asset(const storage::AssetStore& store,
                                 const server::auth::models::UserInDB& user, std::string_view fqn) {
  // The rule is made for a missing asset too: a hidden one costs the same.
  const AssetReadRule rule(store, user);
  storage::AssetPtr asset = store.get_asset(fqn);
  // Judged by the stored fqn, not by the spelling the caller asked with.
  if (asset && !rule.may_read(asset->fqn)) return nullptr;
  return asset;
}

}  // namespace ostrel::server::api::routers::auth
