#pragma once
// What the route modules take from the authentication package: 18 names. The account
// operations and audit events stay in auth::core, where the access routes find them.
#include <array>
#include <string_view>

#include "ostrel/server/auth/core/core.hpp"
#include "ostrel/server/auth/models/models.hpp"

namespace ostrel::server::auth {

// The exported names, in the order the package lists them.
inline constexpr std::array<std::string_view, 18> PUBLIC_NAMES{
    "get_password_hash",
    "verify_password",
    "create_access_token",
    "decode_access_token",
    "get_current_user",
    "get_current_active_user",
    "RoleChecker",
    "PermissionChecker",
    "ACCESS_TOKEN_EXPIRE_MINUTES",
    "UserInDB",
    "UserCreate",
    "UserUpdate",
    "UserResponse",
    "Token",
    "TokenData",
    "LoginRequest",
    "PasswordResetRequest",
    "AuditLogResponse",
};

// clang-format off
using password::get_password_hash;
using password::verify_password;
using core::create_access_token;
using core::decode_access_token;
using core::get_current_user;
using core::get_current_active_user;
using core::RoleChecker;
using core::PermissionChecker;
using core::ACCESS_TOKEN_EXPIRE_MINUTES;
using models::UserInDB;
using models::UserCreate;
using models::UserUpdate;
using models::UserResponse;
using models::Token;
using models::TokenData;
using models::LoginRequest;
using models::PasswordResetRequest;
using models::AuditLogResponse;
// clang-format on

}  // namespace ostrel::server::auth
