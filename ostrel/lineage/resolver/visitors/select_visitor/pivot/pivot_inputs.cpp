/*
 * Gets the column nodes a clause reads, reusing a node the graph already has, and finds the column
 * its first IN field tests.
 */
#include "ostrel/lineage/resolver/visitors/select_visitor/pivot/pivot_inputs.hpp"

#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver::pivots {

LineageNode& input_column(GraphBuilder& graph, const std::string& table, const std::string& name) {
  std::string fqn = table + "." + name;
  // Looking up "sales.region" first keeps repeated reads of one column on one node.
  if (LineageNode* existing = graph.get_node_by_fqn(fqn)) return *existing;
  return graph.add_node(
      {.type = NodeType::COLUMN, .name = name, .fqn = fqn, .table = table, .parent_id = table});
}

std::string first_field_name(const sqlkit::Expr& pivot) {
  for (const sqlkit::Expr* field : pivot.arg(sqlkit::key::fields).list()) {
    if (field == nullptr || !field->is(sqlkit::exp::In)) continue;
    // This field settles the answer even without an operand; later IN fields are not tried.
    return field->this_() != nullptr ? std::string(field->this_()->name()) : "";
  }
  return "";
}

}  // namespace ostrel::lineage::resolver::pivots
