/*
 * Checks what each role grants and how custom grants add to it, using users built in memory. One
 * test walks the whole Permission enumeration per role and compares complete lists, a table of
 * cases covers single permissions by their text names, and the last pins the results for lists,
 * empty ones included.
 */
#include "ostrel/catalog/models/users.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::catalog {
namespace {

// Leaves the other fields at their defaults, so a check on the result can differ only through the
// role and the custom list.
User user_with(Role role, std::vector<Permission> custom = {}) {
  User user;
  user.role = role;
  user.custom_permissions = std::move(custom);
  return user;
}

// The permissions each role alone is granted, asked of the check one by one.
std::vector<std::string> granted_to(Role role) {
  std::vector<std::string> granted;
  // Results come out in enumeration order, and the vector comparisons below depend on that order.
  for (Permission p : values<Permission>()) {
    if (user_has_permission(user_with(role), p)) granted.emplace_back(to_string(p));
  }
  return granted;
}

// The admin's expectation is built from the enumeration and grows with it. The editor and viewer
// lists are literals, so granting either role another permission must be matched here.
TEST(RolePermissions, EachRoleIsGrantedExactlyItsPermissions) {
  const auto permissions = values<Permission>();
  std::vector<std::string> every;
  for (Permission p : permissions) every.emplace_back(to_string(p));
  EXPECT_EQ(granted_to(Role::ADMIN), every);
  EXPECT_EQ(
      granted_to(Role::EDITOR),
      (std::vector<std::string>{"asset:read", "asset:create", "asset:update", "lineage:read",
                                "lineage:analyze", "task:read", "task:create", "task:execute"}));
  EXPECT_EQ(granted_to(Role::VIEWER),
            (std::vector<std::string>{"asset:read", "lineage:read", "task:read"}));
  // A role's permission listing shows its row: the admin's in the enumeration's order.
  ASSERT_FALSE(ROLE_PERMISSIONS.empty());
  EXPECT_EQ(ROLE_PERMISSIONS.front().first, Role::ADMIN);
  EXPECT_EQ(ROLE_PERMISSIONS.front().second,
            std::vector<Permission>(permissions.begin(), permissions.end()));
}

struct Grant {
  Role role;
  std::vector<Permission> custom;
  std::string permission;
  bool granted;
};

TEST(UserHasPermission, RolesAndCustomGrants) {
  // The last two rows belong together: a viewer given ASSET_DELETE gains asset:delete but still
  // lacks asset:create, so a custom grant adds just the permission it names.
  const std::vector<Grant> cases{
      {Role::ADMIN, {}, "user:delete", true},
      {Role::EDITOR, {}, "asset:update", true},
      {Role::EDITOR, {}, "asset:delete", false},
      {Role::EDITOR, {}, "task:delete", false},
      {Role::EDITOR, {}, "user:read", false},
      {Role::VIEWER, {}, "lineage:read", true},
      {Role::VIEWER, {}, "lineage:analyze", false},
      {Role::VIEWER, {}, "asset:create", false},
      {Role::VIEWER, {Permission::ASSET_DELETE}, "asset:delete", true},
      {Role::VIEWER, {Permission::ASSET_DELETE}, "asset:create", false},
  };
  for (const Grant& c : cases) {
    EXPECT_EQ(
        user_has_permission(user_with(c.role, c.custom), permission_from_string(c.permission)),
        c.granted)
        << to_string(c.role) << " " << c.permission;
  }
}

TEST(UserHasPermission, AnyAndAllOverLists) {
  const User viewer = user_with(Role::VIEWER);
  // An admin is used because no lack of permissions can then explain the false; it comes from the
  // empty list alone.
  EXPECT_FALSE(user_has_any_permission(user_with(Role::ADMIN), {}));
  EXPECT_TRUE(user_has_all_permissions(viewer, {}));
  // The viewer lacks the first permission and holds the second, so the check has to look past a
  // first miss.
  EXPECT_TRUE(user_has_any_permission(viewer, {Permission::ASSET_DELETE, Permission::ASSET_READ}));
  EXPECT_FALSE(
      user_has_all_permissions(viewer, {Permission::ASSET_READ, Permission::ASSET_DELETE}));
}

}  // namespace
}  // namespace ostrel::catalog
