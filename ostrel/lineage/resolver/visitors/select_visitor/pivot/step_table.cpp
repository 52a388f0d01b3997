/*
 * Adds the step's table node first, then walks the outputs in order, reusing a column whose fqn
 * the graph already knows and creating the others under that table.
 */
#include "ostrel/lineage/resolver/visitors/select_visitor/pivot/step_table.hpp"

namespace ostrel::lineage::resolver::pivots {

OrderedMap<LineageNode*> build_step_table(
    GraphBuilder& graph, const std::string& table,
    const std::vector<std::pair<std::string, std::string>>& outputs, const FeedColumn& feed) {
  graph.add_node({.type = NodeType::SUBQUERY, .name = table, .fqn = table, .table = table});
  OrderedMap<LineageNode*> result;
  for (const auto& [output, source_name] : outputs) {
    const std::string fqn = table + "." + output;
    if (LineageNode* existing = graph.get_node_by_fqn(fqn)) {
      result.insert_or_assign(output, existing);
      continue;
    }
    LineageNode& column = graph.add_node(
        {.type = NodeType::COLUMN, .name = output, .fqn = fqn, .table = table, .parent_id = table});
    // The node is in the graph before `feed` runs, as `feed` draws edges to the column by its id.
    feed(column, output, source_name);
    result.insert_or_assign(output, &column);
  }
  return result;
}

}  // namespace ostrel::lineage::resolver::pivots
