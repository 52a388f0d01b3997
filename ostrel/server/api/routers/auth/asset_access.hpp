#pragma once
// Who may do what with an asset. Reading is the read rule's (AssetReadRule). For a change the
// owner always may; a grant row of the caller on the asset that lists the permission decides
// next (a deny row refuses, even an administrator); without one it needs the administrator
// role.
#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/catalog/models/permission.hpp"
#include "ostrel/server/auth/models/models.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"

namespace ostrel::server::api::routers::auth {

bool may_access_asset(const storage::AssetStore& store, const server::auth::models::UserInDB& user,
                      const catalog::DataAsset& asset, catalog::Permission permission);

// The asset at `fqn` when the user may read it; none when there is none or it may not, which a
// route answers alike (404 "Asset not found"), so a refusal tells nothing of a hidden asset.
storage::AssetPtr readable_asset(const storage::AssetStore& store,
                                 const server::auth::models::UserInDB& user, std::string_view fqn);

// Owner or administrator: what changing an owner takes besides the update permission.
bool owns_or_administers(const server::auth::models::UserInDB& user,
                         const catalog::DataAsset& asset);

}  // namespace ostrel::server::api::routers::auth
