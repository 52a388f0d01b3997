#pragma once

// The reference's Pivot.output_columns: which columns a PIVOT or UNPIVOT clause gives, in order.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "sqlkit/tree/expr.hpp"

namespace sqlkit {

// (output name, source-side name) per column of the clause, in the order it produces them: the
// visible columns it does not read, then the columns it makes; a column list on the clause's
// alias renames them from the front. Later pairs of an equal output name replace the source-side
// name of the first, which keeps its place. Empty when the clause reads or makes no column.
std::vector<std::pair<std::string, std::string>> pivot_output_columns(
    const Expr& pivot, std::span<const std::string> pre_pivot_columns);

}  // namespace sqlkit
