#include "ostrel/catalog/models/users.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::catalog {
namespace {

User user_with(Role role, std::vector<Permission> custom = {}) {
  User user;
  user.role = role;
  user.custom_permissions = std::move(custom);
  return user;
}

TEST(RolePermissions, AdminHoldsTheWholeEnumerationInOrder) {
  ASSERT_EQ(ROLE_PERMISSIONS.size(), 3u);
  EXPECT_EQ(ROLE_PERMISSIONS[0].first, Role::ADMIN);
  const auto& admin = ROLE_PERMISSIONS[0].second;
  ASSERT_EQ(admin.size(), 14u);
  EXPECT_EQ(to_string(admin.front()), "asset:read");
  EXPECT_EQ(to_string(admin.back()), "user:delete");
  EXPECT_EQ(ROLE_PERMISSIONS[1].second.size(), 8u);
  EXPECT_EQ(ROLE_PERMISSIONS[2].second.size(), 3u);
}

struct Grant {
  Role role;
  std::vector<Permission> custom;
  std::string permission;
  bool granted;
};

TEST(UserHasPermission, RolesAndCustomGrants) {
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
  EXPECT_FALSE(user_has_any_permission(user_with(Role::ADMIN), {}));
  EXPECT_TRUE(user_has_all_permissions(viewer, {}));
  EXPECT_TRUE(user_has_any_permission(viewer, {Permission::ASSET_DELETE, Permission::ASSET_READ}));
  EXPECT_FALSE(
      user_has_all_permissions(viewer, {Permission::ASSET_READ, Permission::ASSET_DELETE}));
}

}  // namespace
}  // namespace ostrel::catalog
