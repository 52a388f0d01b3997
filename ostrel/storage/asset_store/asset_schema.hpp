/*
 * Holds the SQL that AssetStore::init_db runs at each construction: the assets table, then the
 * added column where it is lacking, then the side tables. IF NOT EXISTS lets the statements run
 * again, but it also leaves an existing table untouched, so a column changed here does not reach
 * files already made.
 */
#pragma once
// The four tables of the asset file. Foreign keys are declared, never enforced: users live in
// another file.
#include <array>

namespace ostrel::storage::asset_schema {

inline constexpr const char* CREATE_ASSETS =
    "CREATE TABLE IF NOT EXISTS assets ("
    "id TEXT PRIMARY KEY, "
    "fqn TEXT UNIQUE NOT NULL, "
    "name TEXT NOT NULL, "
    "type TEXT NOT NULL, "
    "description TEXT, "
    "owner_id TEXT, "
    "tags TEXT, "
    "custom_properties TEXT, "
    "type_data TEXT, "
    "created_at TEXT NOT NULL, "
    "updated_at TEXT NOT NULL, "
    "version INTEGER NOT NULL, "
    "FOREIGN KEY (owner_id) REFERENCES users (id))";

// Fails if the column exists, so init_db looks for it first.
inline constexpr const char* ADD_TYPE_DATA = "ALTER TABLE assets ADD COLUMN type_data TEXT";

// Adjacent literals join into one statement; only the comma after each closing parenthesis
// separates entries.
inline constexpr std::array<const char*, 3> CREATE_SIDE_TABLES{
    "CREATE TABLE IF NOT EXISTS table_assets ("
    "asset_id TEXT PRIMARY KEY, "
    "database TEXT NOT NULL, "
    "schema_name TEXT NOT NULL, "
    "row_count INTEGER, "
    "table_type TEXT NOT NULL, "
    "ddl TEXT, "
    "FOREIGN KEY (asset_id) REFERENCES assets (id))",
    "CREATE TABLE IF NOT EXISTS column_assets ("
    "asset_id TEXT PRIMARY KEY, "
    "table_fqn TEXT NOT NULL, "
    "data_type TEXT NOT NULL, "
    "is_nullable BOOLEAN NOT NULL DEFAULT 1, "
    "default_value TEXT, "
    "is_primary_key BOOLEAN NOT NULL DEFAULT 0, "
    "is_foreign_key BOOLEAN NOT NULL DEFAULT 0, "
    "foreign_key_to TEXT, "
    "FOREIGN KEY (asset_id) REFERENCES assets (id))",
    "CREATE TABLE IF NOT EXISTS asset_permissions ("
    "id TEXT PRIMARY KEY, "
    "user_id TEXT NOT NULL, "
    "asset_fqn TEXT NOT NULL, "
    "asset_type TEXT NOT NULL, "
    "is_deny BOOLEAN NOT NULL DEFAULT 0, "
    "permissions TEXT NOT NULL, "
    "created_at TEXT NOT NULL, "
    "FOREIGN KEY (user_id) REFERENCES users (id), "
    "UNIQUE(user_id, asset_fqn))",
};

}  // namespace ostrel::storage::asset_schema
