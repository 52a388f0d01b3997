// Columns that a filter compares against a star output are columns of that output too: each
// becomes an output column of its own beside the star.
#include <string>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/projection_index.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

void SelectVisitor::inject_where_columns(const std::vector<LineageNode*>& star_nodes,
                                         const std::string& output_table) {
  std::vector<std::string> star_ids;
  std::unordered_set<std::string> seen_ids;
  for (const LineageNode* star : star_nodes) {
    if (seen_ids.insert(star->id).second) star_ids.push_back(star->id);
  }
  ProjectionIndex& projection = projection_index(context(), graph());
  for (const LineageNode* node : projection.star_columns_of(output_table)) {
    if (seen_ids.insert(node->id).second) star_ids.push_back(node->id);
  }

  std::vector<LineageEdge*> filters;
  for (const std::string& star_id : star_ids) {
    for (LineageEdge* edge : graph().edges_to(star_id)) {
      if (edge->type == EdgeType::FILTER) filters.push_back(edge);
    }
  }
  projection.sort_edges(filters);

  for (const LineageEdge* edge : filters) {
    const LineageNode* src_col = graph().get_node_by_fqn(edge->source_id);
    // Only a column is a column of the output: a literal or a parameter compared in a filter is
    // not.
    if (src_col == nullptr || src_col->name == "*" || src_col->type != NodeType::COLUMN) continue;
    std::string col_name = src_col->name;
    std::string out_fqn = output_table + "." + col_name;
    if (const LineageNode* existing = graph().get_node_by_fqn(out_fqn)) {
      bool connected = false;
      for (const LineageEdge* out_edge :
           projection.edges_between(ProjectionIndex::table_key(*src_col), output_table)) {
        if (out_edge->source_id == src_col->id && out_edge->target_id == existing->id) {
          connected = true;
        }
      }
      if (connected) continue;
      col_name = projection.free_numbered_name(output_table, src_col->name);
      out_fqn = output_table + "." + col_name;
    }
    LineageNode& output = graph().add_node({.type = NodeType::COLUMN,
                                            .name = col_name,
                                            .fqn = out_fqn,
                                            .table = output_table,
                                            .parent_id = output_table});
    bridge().add_edge({.source_id = src_col->id, .target_id = output.id, .type = EdgeType::DIRECT});
  }
}

}  // namespace ostrel::lineage::resolver
