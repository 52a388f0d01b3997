#pragma once
// The key under which a data statement is filed in dml_subprogram_map, conditional_dml and
// branch_conditions. The resolver's statement loop computes the same key for the grammar's
// parse of the statement, so both sides call these functions.
#include <string>
#include <string_view>

#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::parser::styles {

// Runs of white space become one blank, the ends are trimmed, trailing ";" go, then lower case.
// A blank before the trailing semicolons stays.
std::string normalised_dml_text(std::string_view text);

// Runs of white space become one blank and the ends are trimmed.
std::string compact_text(std::string_view text);

// The key of a parsed statement: its SQL in `dialect`, normalised; empty when it cannot be
// rendered.
std::string statement_dml_key(const sqlkit::Expr* tree, std::string_view dialect);

}  // namespace ostrel::lineage::parser::styles
