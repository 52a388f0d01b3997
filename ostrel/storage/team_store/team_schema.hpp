/*
 * Holds the SQL that TeamStore::init_db runs in one transaction whenever a store is constructed.
 * Every statement is IF NOT EXISTS, so on an existing database they do nothing, and a column
 * edited here does not reach a table already made. Member and asset rows are deleted with their
 * team by cascade, which works only on connections with foreign keys switched on, as
 * get_connection does.
 */
#pragma once
// The team store's tables and indexes, created in this order.
#include <array>

namespace ostrel::storage {

// A size larger than the list would leave null pointers at the end for init_db to execute.
inline constexpr std::array<const char*, 6> TEAM_SCHEMA{
    R"(CREATE TABLE IF NOT EXISTS teams (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    icon TEXT NOT NULL DEFAULT '👥',
    color TEXT NOT NULL DEFAULT '#3b82f6',
    owner_id TEXT NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS team_members (
    team_id TEXT NOT NULL,
    user_id TEXT NOT NULL,
    role TEXT NOT NULL DEFAULT 'member',
    joined_at TEXT NOT NULL,
    PRIMARY KEY (team_id, user_id),
    FOREIGN KEY (team_id) REFERENCES teams(id) ON DELETE CASCADE
))",
    R"(CREATE TABLE IF NOT EXISTS team_assets (
    team_id TEXT NOT NULL,
    asset_fqn TEXT NOT NULL,
    added_by TEXT NOT NULL,
    added_at TEXT NOT NULL,
    PRIMARY KEY (team_id, asset_fqn),
    FOREIGN KEY (team_id) REFERENCES teams(id) ON DELETE CASCADE
))",
    "CREATE INDEX IF NOT EXISTS idx_team_members_team ON team_members(team_id)",
    "CREATE INDEX IF NOT EXISTS idx_team_members_user ON team_members(user_id)",
    "CREATE INDEX IF NOT EXISTS idx_team_assets_team ON team_assets(team_id)",
};

}  // namespace ostrel::storage
