/*
 * Lists the SQL that init_db runs whenever a store is constructed. IF NOT EXISTS makes repeated
 * runs harmless but also leaves an existing table as it is, so a column edited here does not reach
 * an existing database. Asset and change rows go when their snapshot row is deleted, provided the
 * connection has foreign keys turned on, as get_connection does.
 */
#pragma once
// The snapshot store's tables and indexes, created in this order.
#include <array>

namespace ostrel::storage {

// The size has to match the number of strings: a larger one would leave null pointers at the end
// for init_db to execute.
inline constexpr std::array<const char*, 6> SNAPSHOT_SCHEMA{
    R"(CREATE TABLE IF NOT EXISTS metadata_snapshots (
    id TEXT PRIMARY KEY,
    pipeline_id TEXT,
    pipeline_run_id TEXT,
    datasource_id TEXT,
    version INTEGER NOT NULL,
    created_by TEXT,
    summary TEXT NOT NULL DEFAULT '',
    asset_count INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS snapshot_assets (
    snapshot_id TEXT NOT NULL,
    asset_fqn TEXT NOT NULL,
    asset_type TEXT NOT NULL,
    asset_name TEXT NOT NULL,
    change_type TEXT NOT NULL,
    asset_data TEXT NOT NULL,
    PRIMARY KEY (snapshot_id, asset_fqn),
    FOREIGN KEY (snapshot_id) REFERENCES metadata_snapshots(id) ON DELETE CASCADE
))",
    R"(CREATE TABLE IF NOT EXISTS snapshot_changes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    snapshot_id TEXT NOT NULL,
    asset_fqn TEXT NOT NULL,
    asset_type TEXT NOT NULL,
    field TEXT NOT NULL DEFAULT '',
    old_value TEXT,
    new_value TEXT,
    FOREIGN KEY (snapshot_id) REFERENCES metadata_snapshots(id) ON DELETE CASCADE
))",
    "CREATE INDEX IF NOT EXISTS idx_snapshots_created ON metadata_snapshots(created_at DESC)",
    "CREATE INDEX IF NOT EXISTS idx_snapshots_pipeline ON metadata_snapshots(pipeline_id)",
    "CREATE INDEX IF NOT EXISTS idx_snapshot_assets_snapshot ON snapshot_assets(snapshot_id)",
};

}  // namespace ostrel::storage
