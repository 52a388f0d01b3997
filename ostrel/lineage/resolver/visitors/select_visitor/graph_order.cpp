/*
 * Puts nodes and edges gathered by separate lookups back into the order of the graph's own lists.
 * Positions are learnt lazily: sorting, or asking for the star-named nodes, first catches up with
 * the lists and then answers from what is recorded. The resolution context keeps one instance for
 * the current graph, so later calls pay only for what was appended.
 */
#include "ostrel/lineage/resolver/visitors/select_visitor/graph_order.hpp"

#include <algorithm>
#include <memory>

namespace ostrel::lineage::resolver {

namespace {

template <typename Entry>
void sort_unique(std::vector<Entry*>& entries,
                 const std::unordered_map<const Entry*, std::size_t>& positions) {
  auto position = [&positions](const Entry* entry) {
    auto found = positions.find(entry);
    return found == positions.end() ? SIZE_MAX : found->second;
  };
  std::sort(entries.begin(), entries.end(),
            [&](const Entry* a, const Entry* b) { return position(a) < position(b); });
  // std::unique drops only neighbouring duplicates, so it must follow the sort.
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
}

}  // namespace

void GraphOrder::catch_up() {
  // Resumes at the count already recorded: with 3 of 5 nodes known, only positions 3 and 4 are
  // added.
  for (std::size_t i = node_positions_.size(); i < graph_->nodes.size(); ++i) {
    LineageNode& node = graph_->nodes[i];
    node_positions_.emplace(&node, i);
    if (node.name == "*" || node.name.ends_with(".*")) star_named_nodes_.push_back(&node);
  }
  for (std::size_t i = edge_positions_.size(); i < graph_->edges.size(); ++i) {
    edge_positions_.emplace(&graph_->edges[i], i);
  }
}

void GraphOrder::sort_nodes(std::vector<LineageNode*>& nodes) {
  catch_up();
  sort_unique(nodes, node_positions_);
}

void GraphOrder::sort_edges(std::vector<LineageEdge*>& edges) {
  catch_up();
  sort_unique(edges, edge_positions_);
}

const std::vector<LineageNode*>& GraphOrder::star_named_nodes() {
  catch_up();
  return star_named_nodes_;
}

GraphOrder& graph_order(ResolutionContext& context, LineageGraph& graph) {
  if (!context.GRAPH_ORDER || &context.GRAPH_ORDER->graph() != &graph) {
    context.GRAPH_ORDER = std::make_shared<GraphOrder>(graph);
  }
  return *context.GRAPH_ORDER;
}

}  // namespace ostrel::lineage::resolver
