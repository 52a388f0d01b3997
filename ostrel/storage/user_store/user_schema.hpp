#pragma once
// The user store's tables. No column has a default: every insert names every required column.
#include <array>

namespace ostrel::storage {

inline constexpr std::array<const char*, 4> USER_SCHEMA{
    R"(CREATE TABLE IF NOT EXISTS users (
    id TEXT PRIMARY KEY,
    username TEXT UNIQUE NOT NULL,
    email TEXT UNIQUE NOT NULL,
    hashed_password TEXT,
    role TEXT NOT NULL,
    status TEXT NOT NULL,
    avatar_url TEXT,
    last_login_at TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    version INTEGER NOT NULL,
    custom_permissions TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS audit_log (
    id TEXT PRIMARY KEY,
    user_id TEXT,
    action TEXT NOT NULL,
    resource_type TEXT,
    resource_id TEXT,
    details TEXT,
    ip_address TEXT,
    user_agent TEXT,
    created_at TEXT NOT NULL,
    FOREIGN KEY (user_id) REFERENCES users(id)
))",
    R"(CREATE TABLE IF NOT EXISTS user_favorites (
    user_id TEXT NOT NULL,
    fqn TEXT NOT NULL,
    created_at TEXT NOT NULL,
    PRIMARY KEY (user_id, fqn),
    FOREIGN KEY (user_id) REFERENCES users(id)
))",
    // Tokens carry the epoch of their issue; a password change or a disabling moves it on.
    R"(CREATE TABLE IF NOT EXISTS token_epochs (
    user_id TEXT PRIMARY KEY,
    epoch INTEGER NOT NULL
))",
};

}  // namespace ostrel::storage
