/*
 * Lists the SQL that builds the glossary: terms pointing at their parent, and two link tables
 * keyed by term plus asset or user. The store's constructor runs the whole list each time, which
 * works because IF NOT EXISTS skips what is already there.
 */
#pragma once
// The glossary's tables and indexes, created in this order.
#include <array>

namespace ostrel::storage {

// An edited column therefore does not reach an existing table. A sixth statement needs the array
// size raised. The ON DELETE actions run only on connections with foreign keys switched on.
inline constexpr std::array<const char*, 5> GLOSSARY_SCHEMA{
    R"(CREATE TABLE IF NOT EXISTS glossary_terms (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    fqn TEXT NOT NULL,
    icon TEXT NOT NULL DEFAULT '📝',
    tag TEXT NOT NULL DEFAULT 'Business',
    synonyms TEXT NOT NULL DEFAULT '[]',
    examples TEXT NOT NULL DEFAULT '[]',
    parent_id TEXT,
    created_by TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    FOREIGN KEY (parent_id) REFERENCES glossary_terms(id) ON DELETE SET NULL
))",
    R"(CREATE TABLE IF NOT EXISTS glossary_asset_relations (
    term_id TEXT NOT NULL,
    asset_fqn TEXT NOT NULL,
    created_at TEXT NOT NULL,
    PRIMARY KEY (term_id, asset_fqn),
    FOREIGN KEY (term_id) REFERENCES glossary_terms(id) ON DELETE CASCADE
))",
    R"(CREATE TABLE IF NOT EXISTS glossary_favorites (
    term_id TEXT NOT NULL,
    user_id TEXT NOT NULL,
    created_at TEXT NOT NULL,
    PRIMARY KEY (term_id, user_id),
    FOREIGN KEY (term_id) REFERENCES glossary_terms(id) ON DELETE CASCADE
))",
    "CREATE INDEX IF NOT EXISTS idx_glossary_terms_parent ON glossary_terms(parent_id)",
    "CREATE INDEX IF NOT EXISTS idx_glossary_fav_user ON glossary_favorites(user_id)",
};

}  // namespace ostrel::storage
