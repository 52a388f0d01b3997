#include "ostrel/catalog/models/users.hpp"

#include <algorithm>

namespace ostrel::catalog {

using detail::field;
using detail::FieldTable;

const FieldTable<User>& User::fields() {
  using R = User;
  static const FieldTable<R> table{
      field<R>("id", &R::id, {.required = true}),
      field<R>("username", &R::username, {.required = true}),
      field<R>("email", &R::email, {.required = true}),
      field<R>("hashed_password", &R::hashed_password),
      field<R>("role", &R::role),
      field<R>("status", &R::status),
      field<R>("avatar_url", &R::avatar_url),
      field<R>("last_login_at", &R::last_login_at),
      field<R>("created_at", &R::created_at),
      field<R>("updated_at", &R::updated_at),
      field<R>("version", &R::version),
      field<R>("custom_permissions", &R::custom_permissions),
  };
  return table;
}
OSTREL_CATALOG_RECORD_IO(User)

const FieldTable<RolePermission>& RolePermission::fields() {
  using R = RolePermission;
  static const FieldTable<R> table{
      field<R>("role", &R::role, {.required = true}),
      field<R>("permissions", &R::permissions, {.required = true}),
  };
  return table;
}
OSTREL_CATALOG_RECORD_IO(RolePermission)

const FieldTable<AssetPermission>& AssetPermission::fields() {
  using R = AssetPermission;
  static const FieldTable<R> table{
      field<R>("id", &R::id, {.required = true}),
      field<R>("user_id", &R::user_id, {.required = true}),
      field<R>("asset_fqn", &R::asset_fqn, {.required = true}),
      field<R>("asset_type", &R::asset_type, {.required = true}),
      field<R>("is_deny", &R::is_deny),
      field<R>("permissions", &R::permissions, {.required = true}),
      field<R>("created_at", &R::created_at),
  };
  return table;
}
OSTREL_CATALOG_RECORD_IO(AssetPermission)

const FieldTable<AuditLog>& AuditLog::fields() {
  using R = AuditLog;
  static const FieldTable<R> table{
      field<R>("id", &R::id, {.required = true}),
      field<R>("user_id", &R::user_id, {.required = true}),
      field<R>("action", &R::action, {.required = true}),
      field<R>("resource_type", &R::resource_type),
      field<R>("resource_id", &R::resource_id),
      field<R>("details", &R::details),
      field<R>("ip_address", &R::ip_address),
      field<R>("user_agent", &R::user_agent),
      field<R>("created_at", &R::created_at),
  };
  return table;
}
OSTREL_CATALOG_RECORD_IO(AuditLog)

namespace {

std::vector<Permission> every_permission() {
  std::vector<Permission> out;
  for (std::size_t i = 0; i < lineage::EnumTraits<Permission>::members.size(); ++i) {
    out.push_back(static_cast<Permission>(i));
  }
  return out;
}

}  // namespace

const RolePermissionTable ROLE_PERMISSIONS{
    {Role::ADMIN, every_permission()},
    {Role::EDITOR,
     {Permission::ASSET_READ, Permission::ASSET_CREATE, Permission::ASSET_UPDATE,
      Permission::LINEAGE_READ, Permission::LINEAGE_ANALYZE, Permission::TASK_READ,
      Permission::TASK_CREATE, Permission::TASK_EXECUTE}},
    {Role::VIEWER, {Permission::ASSET_READ, Permission::LINEAGE_READ, Permission::TASK_READ}},
};

bool user_has_permission(const User& user, Permission permission) {
  const auto& custom = user.custom_permissions;
  if (std::find(custom.begin(), custom.end(), permission) != custom.end()) return true;
  for (const auto& [role, granted] : ROLE_PERMISSIONS) {
    if (role == user.role) {
      return std::find(granted.begin(), granted.end(), permission) != granted.end();
    }
  }
  return false;
}

bool user_has_any_permission(const User& user, const std::vector<Permission>& permissions) {
  return std::any_of(permissions.begin(), permissions.end(),
                     [&](Permission p) { return user_has_permission(user, p); });
}

bool user_has_all_permissions(const User& user, const std::vector<Permission>& permissions) {
  return std::all_of(permissions.begin(), permissions.end(),
                     [&](Permission p) { return user_has_permission(user, p); });
}

}  // namespace ostrel::catalog
