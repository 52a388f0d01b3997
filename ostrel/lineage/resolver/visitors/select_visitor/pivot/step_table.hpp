#pragma once
// The intermediate table a PIVOT or UNPIVOT step makes: its table node and one column per output.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/ordered_map.hpp"

namespace ostrel::lineage::resolver::pivots {

// Gives a new column of the step's table its edges: the column, its output name and the name of
// the input column it comes from.
using FeedColumn = std::function<void(LineageNode& column, const std::string& output,
                                      const std::string& source_name)>;

// The table `table` with a column per (output, source name) pair, by output name, in order. A
// column met before (the same alias pivoted earlier) is taken as it is; each new one goes to
// `feed`.
OrderedMap<LineageNode*> build_step_table(
    GraphBuilder& graph, const std::string& table,
    const std::vector<std::pair<std::string, std::string>>& outputs, const FeedColumn& feed);

}  // namespace ostrel::lineage::resolver::pivots
