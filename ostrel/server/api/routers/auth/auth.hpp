#pragma once
// Authentication and authorization API endpoints: login, the caller's own account and
// favourites, user administration, the audit log with the role and permission vocabulary, and
// catalogued assets with their owners and per-user grants, under "/api/v1/auth".
#include <httplib.h>

#include <string_view>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/server/api/routing/router.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers::auth {

inline constexpr std::string_view PREFIX = "/v1/auth";

// The guards the user administration and audit routes name; each yields the active caller.
extern const ostrel::server::auth::core::RoleChecker admin_only;
extern const ostrel::server::auth::core::PermissionChecker user_read_perm;
extern const ostrel::server::auth::core::PermissionChecker user_create_perm;
extern const ostrel::server::auth::core::PermissionChecker user_update_perm;
extern const ostrel::server::auth::core::PermissionChecker user_delete_perm;

// The reply record of an asset: the ten base fields, plus a table's or a column's own.
Json asset_to_out(const catalog::DataAsset& asset);

// The 26 routes, in the order they are tried.
routing::Router router();

}  // namespace ostrel::server::api::routers::auth
