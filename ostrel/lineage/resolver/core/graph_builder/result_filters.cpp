/*
 * Scans the tail of the edge list for live FILTER edges into a result's star node, then adds each
 * again for every target through `add_edge`.
 */
#include "ostrel/lineage/resolver/core/graph_builder/result_filters.hpp"

#include <vector>

namespace ostrel::lineage::resolver {

void copy_result_filters(GraphBuilder& graph, std::size_t edges_before, const std::string& result,
                         std::span<LineageNode* const> targets) {
  const std::string star = result + ".*";
  // Copied first: adding edges may move the list being read.
  std::vector<LineageEdge> filters;
  const auto& edges = graph.graph().edges;
  // `edges_before` is a position in the raw list, removed entries included, so no `compact()` may
  // come between: with 5 before and 8 now, entries 5 to 7 are read.
  for (std::size_t i = edges_before; i < edges.size(); ++i) {
    const LineageEdge& edge = edges[i];
    if (edge.type == EdgeType::FILTER && edge.target_id == star && !graph.is_removed(edge)) {
      filters.push_back(edge);
    }
  }
  for (const LineageEdge& filter : filters) {
    for (const LineageNode* target : targets) {
      graph.add_edge({.source_id = filter.source_id,
                      .target_id = target->id,
                      .type = EdgeType::FILTER,
                      .condition = filter.condition});
    }
  }
}

}  // namespace ostrel::lineage::resolver
