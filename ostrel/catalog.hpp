#pragma once
// The catalog's public surface. Everything else of the catalog is reached through
// ostrel/catalog/models/models.hpp.
#include <array>
#include <string_view>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/catalog/models/users.hpp"

namespace ostrel::catalog {

inline constexpr std::string_view VERSION = "0.10.0";

// The public names, in the order the package lists them.
inline constexpr std::array<std::string_view, 15> PUBLIC_NAMES{
    "AssetType",
    "DataAsset",
    "TableAsset",
    "ColumnAsset",
    "UserStatus",
    "Role",
    "Permission",
    "User",
    "RolePermission",
    "ROLE_PERMISSIONS",
    "AssetPermission",
    "AuditLog",
    "user_has_permission",
    "user_has_any_permission",
    "user_has_all_permissions",
};

}  // namespace ostrel::catalog
