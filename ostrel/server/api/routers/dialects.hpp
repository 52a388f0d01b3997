#pragma once
// GET /api/dialects: every dialect of the process-wide registry with the alias keys that select
// it, nine common dialects first. No token; worker threads.
#include <array>
#include <string_view>
#include <utility>

#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/server/api/routing/router.hpp"
#include "ostrel/server/api/schemas/analysis.hpp"

namespace ostrel::server::api::routers::dialects {

inline constexpr std::array<std::string_view, 9> COMMON_DIALECTS{
    "clickhouse", "duckdb", "hive", "mysql", "oracle", "postgres", "spark", "sqlite", "tsql"};

// (0, name) for a common dialect, else (1, name); exact, case-sensitive membership.
std::pair<int, std::string_view> dialect_sort_key(std::string_view name);

schemas::DialectsResponse list_dialects(const ostrel::lineage::parser::DialectRegistry& registry);

// Prefix "/dialects", tag "dialects".
routing::Router router();

}  // namespace ostrel::server::api::routers::dialects
