#pragma once
// Rendering an expression copies it and runs the generator, the most of a select item's cost:
// plain columns and constants, comparisons, sums, IS NULL tests, SUM, MAX, MIN, AVG and COUNT
// (DISTINCT) of them, CASE WHEN over them, IN of a list or of a SELECT of them from one table
// (WHERE allowed), and such an expression under WHERE or HAVING or named by AS, all without
// comments, are written here as the neutral generator writes them.
#include <optional>
#include <string>

#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

// The neutral generator's text of a plain expression; none for anything else.
std::optional<std::string> plain_expression_text(const sqlkit::Expr& expr);

}  // namespace ostrel::lineage::resolver
