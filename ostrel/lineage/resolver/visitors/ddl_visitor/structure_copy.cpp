// CREATE TABLE ... AS TABLE source WITH NO DATA: the source's columns, by name only, and no
// lineage.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"

namespace ostrel::lineage::resolver {

// The source gets a TABLE node if the graph has none. Column names for the target come from the
// first place that has them: the metadata provider, then the column nodes the graph holds under
// the source, then a single "*". Only nodes are added here, no edge between source and target.
void DdlVisitor::copy_table_structure(const std::string& tgt_fqn, const LineageNode& tgt_node,
                                      const std::string& src_fqn, Scope& scope) {
  LineageNode* source = graph().get_node_by_fqn(src_fqn);
  if (source == nullptr) {
    source = &graph().add_node(
        {.type = NodeType::TABLE, .name = last_name(src_fqn), .fqn = src_fqn, .table = src_fqn});
  }
  bool has_columns = false;
  for (const LineageNode* node : graph().nodes_of_table(src_fqn)) {
    has_columns |= node->type == NodeType::COLUMN;
  }
  // A source without column nodes gets a "*" node, so it is not left as a bare table.
  if (!has_columns) {
    graph().add_node(
        {.name = "*", .fqn = src_fqn + ".*", .table = src_fqn, .parent_id = source->id});
  }
  auto add_target_column = [&](const std::string& name) {
    graph().add_node(
        {.name = name, .fqn = tgt_fqn + "." + name, .table = tgt_fqn, .parent_id = tgt_node.id});
  };
  if (scope.has_metadata()) {
    try {
      metadata::ColumnList columns = scope.metadata()->get_columns(src_fqn);
      if (columns != nullptr && !columns->empty()) {
        for (const ColumnMeta& column : *columns) add_target_column(column.name);
        // A non-empty provider list is used alone and never merged with the graph's columns. A
        // null or empty list falls through to them, as a failed call does.
        return;
      }
    } catch (const std::exception&) {
      // A provider that fails knows nothing: the graph's columns serve.
    }
  }
  // Names are gathered before the target nodes are added, so the graph does not change during the
  // walk.
  std::vector<std::string> names;
  for (const LineageNode* node : graph().nodes_of_table(src_fqn)) {
    if (node->type == NodeType::COLUMN && node->parent_id == src_fqn) names.push_back(node->name);
  }
  // With nothing known about the columns, a target t ends up with the one node t.*.
  if (names.empty()) names.push_back("*");
  for (const std::string& name : names) add_target_column(name);
}

}  // namespace ostrel::lineage::resolver
