/*
 * Declares value records whose in-class defaults make a freshly constructed one usable at once,
 * each passed to OSTREL_CATALOG_RECORD, together with permission checks that work on a User. The
 * checks take no AssetPermission, so asset-level rows are not an input to them. ROLE_PERMISSIONS
 * is a vector of pairs, so it keeps its row order and finding a role means scanning it.
 */
#pragma once
// Accounts, what their roles grant, asset-level grants and the audit record.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/catalog/models/asset_type.hpp"
#include "ostrel/catalog/models/permission.hpp"
#include "ostrel/catalog/models/record_macros.hpp"
#include "ostrel/catalog/models/role.hpp"
#include "ostrel/catalog/models/user_status.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::catalog {

struct User {
  std::string id{};
  std::string username{};
  std::string email{};
  std::optional<std::string> hashed_password{};
  Role role = Role::VIEWER;
  UserStatus status = UserStatus::ACTIVE;
  std::optional<std::string> avatar_url{};
  std::optional<timeutil::TimePoint> last_login_at{};
  // Each default runs per object, so this and updated_at come from two clock reads and may differ
  // slightly in a new User.
  timeutil::TimePoint created_at = timeutil::utc_now();
  timeutil::TimePoint updated_at = timeutil::utc_now();
  std::int64_t version = 1;
  // Granted on top of the role's; never taken away by it.
  std::vector<Permission> custom_permissions{};

  OSTREL_CATALOG_RECORD(User);
};

struct RolePermission {
  Role role = Role::VIEWER;
  std::vector<Permission> permissions{};

  OSTREL_CATALOG_RECORD(RolePermission);
};

struct AssetPermission {
  std::string id{};
  std::string user_id{};
  std::string asset_fqn{};
  AssetType asset_type = AssetType::TABLE;
  bool is_deny = false;
  std::vector<Permission> permissions{};
  timeutil::TimePoint created_at = timeutil::utc_now();

  OSTREL_CATALOG_RECORD(AssetPermission);
};

struct AuditLog {
  std::string id{};
  std::optional<std::string> user_id{};  // must be given, may be null
  std::string action{};
  std::optional<std::string> resource_type{};
  std::optional<std::string> resource_id{};
  // Starts as a JSON object, so an entry without details still holds an object.
  Json details = Json::object();
  std::optional<std::string> ip_address{};
  std::optional<std::string> user_agent{};
  timeutil::TimePoint created_at = timeutil::utc_now();

  OSTREL_CATALOG_RECORD(AuditLog);
};

using RolePermissionTable = std::vector<std::pair<Role, std::vector<Permission>>>;

// Admin, editor, viewer in that order; the admin holds every permission.
extern const RolePermissionTable ROLE_PERMISSIONS;

bool user_has_permission(const User& user, Permission permission);
// False for an empty list, even for an admin, since no element can match.
bool user_has_any_permission(const User& user, const std::vector<Permission>& permissions);
// True for an empty list, whatever the role.
bool user_has_all_permissions(const User& user, const std::vector<Permission>& permissions);

}  // namespace ostrel::catalog
