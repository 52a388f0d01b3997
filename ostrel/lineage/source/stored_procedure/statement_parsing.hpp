#pragma once
// Single procedural statements read with the GaussDB grammar, for the cursor recognisers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/parser/parser.hpp"

namespace ostrel::lineage::source::stored_procedure {

// The statements of `stmt` in "customgaussdb" at the WARN level (its reports are dropped), or
// no value when the parse fails; the grammar is registered on first use.
std::optional<sqlkit::ParseResult> parse_gaussdb(std::string_view stmt);
// The one statement of `stmt`, as parse_one reads it, or no value.
std::optional<sqlkit::ParseResult> parse_one_gaussdb(std::string_view stmt);

// The node's name, or its SQL when it has none.
std::string name_or_text(const sqlkit::Expr* node);
// The node's SQL in "customgaussdb", or its SQL in the base dialect when that fails.
std::string render_gaussdb(const sqlkit::Expr* node);

// ":1", ":2", ... replaced in turn by the names, as plain text.
std::string replace_using_placeholders(std::string text, const std::vector<std::string>& names);

}  // namespace ostrel::lineage::source::stored_procedure
