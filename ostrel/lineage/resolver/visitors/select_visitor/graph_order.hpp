#pragma once
// Where each node and edge of a run's graph stands in its list. The builder's indexes answer in
// list order per key; walks that gather entries under several keys put them back in that order.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/resolver/lineage_resolver.hpp"

namespace ostrel::lineage::resolver {

class GraphOrder {
 public:
  explicit GraphOrder(LineageGraph& graph) : graph_(&graph) {}

  const LineageGraph& graph() const { return *graph_; }
  // Sort by list position; entries appear once each in the result.
  void sort_nodes(std::vector<LineageNode*>& nodes);
  void sort_edges(std::vector<LineageEdge*>& edges);
  // The nodes named "*" or "<something>.*", in list order.
  const std::vector<LineageNode*>& star_named_nodes();

 private:
  // Learns the positions of what was appended since the last call: the lists only grow.
  void catch_up();

  LineageGraph* graph_;
  std::unordered_map<const LineageNode*, std::size_t> node_positions_;
  std::unordered_map<const LineageEdge*, std::size_t> edge_positions_;
  std::vector<LineageNode*> star_named_nodes_;
};

// The run's one order of `graph`, kept in the context.
GraphOrder& graph_order(ResolutionContext& context, LineageGraph& graph);

}  // namespace ostrel::lineage::resolver
