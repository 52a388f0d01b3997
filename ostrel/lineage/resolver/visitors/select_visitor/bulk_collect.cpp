// BULK COLLECT INTO: output column i of the query feeds a column of target variable i.
#include <string>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"

namespace ostrel::lineage::resolver {

void SelectVisitor::map_bulk_collect_into(const std::vector<std::string>& target_names,
                                          const std::string& src_table) {
  // The columns this query wrote, in the order it wrote them: earlier queries into a table of
  // the same name left columns of their own there.
  std::vector<LineageNode*> result_cols;
  std::unordered_set<const LineageNode*> seen;
  auto keep = [&](LineageNode* node) {
    if (node->table == src_table && node->type == NodeType::COLUMN && node->name != "*" &&
        !graph().is_removed(*node) && seen.insert(node).second) {
      result_cols.push_back(node);
    }
  };
  if (bulk_written_ != nullptr) {
    for (LineageNode* node : bulk_written_->nodes()) keep(node);
  } else {
    for (LineageNode* node : graph().nodes_of_table(src_table)) keep(node);
  }

  for (std::size_t i = 0; i < result_cols.size() && i < target_names.size(); ++i) {
    std::string variable_table = "__bulk__" + target_names[i];
    graph().add_node({.type = NodeType::VARIABLE,
                      .name = target_names[i],
                      .fqn = variable_table,
                      .table = variable_table,
                      .parent_id = variable_table});
    const LineageNode& output = *result_cols[i];
    LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                            .name = output.name,
                                            .fqn = variable_table + "." + output.name,
                                            .table = variable_table,
                                            .parent_id = variable_table});
    bridge().add_edge({.source_id = output.id, .target_id = column.id});
  }
}

}  // namespace ostrel::lineage::resolver
