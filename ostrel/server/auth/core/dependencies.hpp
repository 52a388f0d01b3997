#pragma once
// Request checks that turn a bearer token into an active account and demand a role or a
// permission. Each returns the account or throws the HttpError the route wrapper answers with.
#include <httplib.h>

#include <vector>

#include "ostrel/catalog/models/permission.hpp"
#include "ostrel/catalog/models/role.hpp"
#include "ostrel/server/auth/models/models.hpp"

namespace ostrel::server::auth::core {

// 401 "Could not validate credentials" (with "WWW-Authenticate: Bearer") for a token that does
// not decode or names no account; the account's status is not looked at.
models::UserInDB get_current_user(const httplib::Request& req);
// Also 403 "Inactive user" for an account that is not active.
models::UserInDB get_current_active_user(const httplib::Request& req);

// The role's permissions plus the account's custom ones; nothing takes a permission away.
bool user_has_permission(const models::UserInDB& user, catalog::Permission permission);
bool user_has_any_permission(const models::UserInDB& user,
                             const std::vector<catalog::Permission>& permissions);
bool user_has_all_permissions(const models::UserInDB& user,
                              const std::vector<catalog::Permission>& permissions);

// Admits an active caller whose role is listed (403 "Operation not permitted" otherwise). Built
// once and shared by every request.
class RoleChecker {
 public:
  explicit RoleChecker(std::vector<catalog::Role> allowed_roles)
      : allowed_roles(std::move(allowed_roles)) {}
  models::UserInDB operator()(const httplib::Request& req) const;

  const std::vector<catalog::Role> allowed_roles;
};

// Admits an active caller holding the permission (403 "Permission required: Permission.NAME").
class PermissionChecker {
 public:
  explicit PermissionChecker(catalog::Permission required_permission)
      : required_permission(required_permission) {}
  models::UserInDB operator()(const httplib::Request& req) const;

  const catalog::Permission required_permission;
};

}  // namespace ostrel::server::auth::core
