#pragma once
// Per dialect, the bare words that the parser reads as column references but that are built-in
// functions or pseudo-columns (Oracle's ROWNUM, Hive's GROUPING__ID): they must never bind to a
// table column.
#include <string_view>

namespace ostrel::lineage::resolver {

// Whether `name` (any case) is a built-in identifier in the profile of `dialect` (any case, matched
// as an exact name: no alias mapping, no trimming).
bool is_builtin_identifier(std::string_view name, std::string_view dialect);

// Whether `name` (any case) calls a function without parentheses, such as CURRENT_DATE or
// SYSDATE: a value of the session, never a column, whatever the dialect.
bool is_niladic_function(std::string_view name);

}  // namespace ostrel::lineage::resolver
