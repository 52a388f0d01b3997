/*
 * Resolves a caller in stages, each check calling the one before it: token text, decoded claims,
 * stored account, active status, then role or permission. A stage that fails throws an HttpError,
 * so code after a check runs only for an admitted caller. Role, status and custom permissions come
 * from the account found by the token's subject, not from the token's claims.
 */
#include "ostrel/server/auth/core/dependencies.hpp"

#include <algorithm>

#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/server/auth/core/user_accounts.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace ostrel::server::auth::core {
namespace {

using api::routers::HttpError;

// A bad token, an absent account and a stale epoch share this one answer, so the caller cannot
// tell them apart.
HttpError credentials_error() {
  return HttpError(401, "Could not validate credentials", {{"WWW-Authenticate", "Bearer"}});
}

}  // namespace

models::UserInDB get_current_user(const httplib::Request& req) {
  const std::string token = oauth2_scheme(req);
  const std::optional<models::TokenData> data = decode_access_token(token);
  if (!data || !data->user_id) throw credentials_error();
  // An empty subject decodes as a value, so it is this lookup that refuses it.
  std::optional<models::UserInDB> user = get_user(*data->user_id);
  if (!user) throw credentials_error();
  // Issued before the account's password changed or it was disabled.
  if (data->token_epoch != storage::get_user_store().token_epoch(user->id)) {
    throw credentials_error();
  }
  return std::move(*user);
}

models::UserInDB get_current_active_user(const httplib::Request& req) {
  models::UserInDB user = get_current_user(req);
  if (user.status != catalog::UserStatus::ACTIVE) throw HttpError(403, "Inactive user");
  return user;
}

bool user_has_permission(const models::UserInDB& user, catalog::Permission permission) {
  const auto& custom = user.custom_permissions;
  // Custom grants are tried first; a role without a row in the table then grants nothing.
  if (std::find(custom.begin(), custom.end(), permission) != custom.end()) return true;
  for (const auto& [role, granted] : catalog::ROLE_PERMISSIONS) {
    if (role == user.role) {
      return std::find(granted.begin(), granted.end(), permission) != granted.end();
    }
  }
  return false;
}

bool user_has_any_permission(const models::UserInDB& user,
                             const std::vector<catalog::Permission>& permissions) {
  // An empty list gives false here, but true in user_has_all_permissions.
  return std::any_of(permissions.begin(), permissions.end(),
                     [&](catalog::Permission p) { return user_has_permission(user, p); });
}

bool user_has_all_permissions(const models::UserInDB& user,
                              const std::vector<catalog::Permission>& permissions) {
  return std::all_of(permissions.begin(), permissions.end(),
                     [&](catalog::Permission p) { return user_has_permission(user, p); });
}

models::UserInDB RoleChecker::operator()(const httplib::Request& req) const {
  models::UserInDB user = get_current_active_user(req);
  // An empty role list admits nobody.
  if (std::find(allowed_roles.begin(), allowed_roles.end(), user.role) == allowed_roles.end()) {
    throw HttpError(403, "Operation not permitted");
  }
  return user;
}

models::UserInDB PermissionChecker::operator()(const httplib::Request& req) const {
  // Status is checked first, so a disabled admin reads "Inactive user".
  models::UserInDB user = get_current_active_user(req);
  if (!user_has_permission(user, required_permission)) {
    throw HttpError(403, "Permission required: " + catalog::repr(required_permission));
  }
  return user;
}

}  // namespace ostrel::server::auth::core
