// Construction, the bookkeeping of entries that reached the graph outside the builder, counts
// and warnings.
#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"

namespace ostrel::lineage::resolver {

GraphBuilder::GraphBuilder(LineageGraph& graph, const ResolutionContext& context)
    : graph_(graph), context_(context) {
  index_graph();
}

// Rebuilds the node and edge indexes from the graph's lists, dropping what they held.
void GraphBuilder::index_graph() {
  node_index_.clear();
  edge_index_.clear();
  external_nodes_.clear();
  external_by_fqn_.clear();
  for (LineageNode& node : graph_.nodes) node_index_.insert_or_assign(node.fqn, &node);
  for (LineageEdge& edge : graph_.edges) {
    write_edge_key(edge, key_buffer_);
    edge_index_.insert_or_assign(key_buffer_, &edge);
  }
  // Everything listed so far is indexed, so absorb_external_nodes starts behind it.
  seen_nodes_ = graph_.nodes.size();
  reset_lists();
}

// Const because lookups may need it; it changes only mutable bookkeeping. With seen_nodes_ at 10
// and 12 nodes listed, it takes positions 10 and 11, and a second call does nothing.
void GraphBuilder::absorb_external_nodes() const {
  for (; seen_nodes_ < graph_.nodes.size(); ++seen_nodes_) {
    LineageNode* node = &graph_.nodes[seen_nodes_];
    external_nodes_.push_back(node);
    // try_emplace keeps the first node of an fqn, where index_graph lets the last one win.
    external_by_fqn_.try_emplace(node->fqn, node);
  }
}

// Removed nodes stay in the list until compact, so its size alone would count them.
std::size_t GraphBuilder::node_count() const { return graph_.nodes.size() - removed_node_count_; }

std::size_t GraphBuilder::edge_count() const {
  // Removed and detached edges have separate counts; an edge counted in both would be subtracted
  // twice.
  return graph_.edges.size() - removed_edge_count_ - detached_edge_count_;
}

void GraphBuilder::add_warning(std::string message, WarningSeverity severity, std::string code,
                               std::string sql_fragment) {
  graph_.add_warning(ParseWarning{.code = std::move(code),
                                  .message = std::move(message),
                                  .sql_fragment = std::move(sql_fragment),
                                  .severity = severity});
}

void GraphBuilder::add_warning(std::string message, std::string_view severity, std::string code,
                               std::string sql_fragment) {
  add_warning(std::move(message), warning_severity_from_string(severity), std::move(code),
              std::move(sql_fragment));
}

}  // namespace ostrel::lineage::resolver
