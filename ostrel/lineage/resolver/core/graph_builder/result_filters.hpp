#pragma once
// A value read from a query's result is filtered as the query is: the FILTER edges made into the
// result's star node also end at each node the value is written to.
#include <cstddef>
#include <span>
#include <string>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"

namespace ostrel::lineage::resolver {

// The FILTER edges added since the graph held `edges_before` edges that end at `result`'s star
// node, each added again ending at every one of `targets`.
void copy_result_filters(GraphBuilder& graph, std::size_t edges_before, const std::string& result,
                         std::span<LineageNode* const> targets);

}  // namespace ostrel::lineage::resolver
