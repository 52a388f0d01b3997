/*
 * Holds the SQL that init_db runs each time a PolicyStore is constructed. IF NOT EXISTS makes a
 * repeat run keep existing rows, but it also means that an edited column list does not reach a
 * table already in a file.
 */
#pragma once
// The policy store's tables and indexes, created in this order.
#include <array>

namespace ostrel::storage {

// The size must match the number of statements, since a spare slot would hand a null pointer to
// exec. The CHECK and NOT NULL clauses are what refuse bad policy values, as create_policy doesn't
// test them itself. ON DELETE CASCADE works only on connections with foreign keys on.
inline constexpr std::array<const char*, 6> POLICY_SCHEMA{
    R"(CREATE TABLE IF NOT EXISTS quality_policies (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    description TEXT DEFAULT '',
    policy_type TEXT NOT NULL CHECK(policy_type IN ('quality', 'governance', 'retention', 'access')),
    status TEXT NOT NULL DEFAULT 'active' CHECK(status IN ('active', 'inactive', 'draft')),
    target_type TEXT DEFAULT 'all',
    target_domain TEXT DEFAULT '',
    target_tags TEXT DEFAULT '[]',
    target_fqn_prefix TEXT DEFAULT '',
    rules TEXT NOT NULL DEFAULT '{}',
    schedule TEXT DEFAULT 'manual',
    created_by TEXT DEFAULT '',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS quality_check_results (
    id TEXT PRIMARY KEY,
    policy_id TEXT NOT NULL,
    asset_fqn TEXT NOT NULL,
    score INTEGER NOT NULL DEFAULT 0,
    completeness REAL,
    freshness_hours REAL,
    uniqueness REAL,
    accuracy REAL,
    validity REAL,
    details TEXT DEFAULT '{}',
    status TEXT NOT NULL DEFAULT 'pass' CHECK(status IN ('pass', 'warn', 'fail')),
    checked_at TEXT NOT NULL,
    FOREIGN KEY (policy_id) REFERENCES quality_policies(id) ON DELETE CASCADE
))",
    "CREATE INDEX IF NOT EXISTS idx_policies_type ON quality_policies(policy_type)",
    "CREATE INDEX IF NOT EXISTS idx_policies_status ON quality_policies(status)",
    "CREATE INDEX IF NOT EXISTS idx_qcr_asset ON quality_check_results(asset_fqn, checked_at DESC)",
    "CREATE INDEX IF NOT EXISTS idx_qcr_policy ON quality_check_results(policy_id)",
};

}  // namespace ostrel::storage
