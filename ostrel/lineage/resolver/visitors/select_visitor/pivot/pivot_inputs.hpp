#pragma once
// What the PIVOT and UNPIVOT steps both read of their clause and their input table.
#include <string>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver::pivots {

// The column `name` of the step's input table, made when the graph has none of that fqn.
LineageNode& input_column(GraphBuilder& graph, const std::string& table, const std::string& name);

// The column of the clause's first IN field: the FOR column of a PIVOT, the name column of an
// UNPIVOT; "" when there is none.
std::string first_field_name(const sqlkit::Expr& pivot);

}  // namespace ostrel::lineage::resolver::pivots
