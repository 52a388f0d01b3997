// CREATE TABLE ... AS TABLE source: the target takes the source's column names, from the
// catalogue when it knows the source, else from the graph. Structure only: no edge.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_names.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"

namespace ostrel::lineage::resolver {

void DdlVisitor::_copy_table_structure(const std::string& tgt_fqn, const LineageNode& tgt_node,
                                       const std::string& src_fqn, Scope& scope) {
  std::string target_id = tgt_node.id;
  LineageNode* source = graph().get_node_by_fqn(src_fqn);
  if (source == nullptr) {
    source = &graph().add_node({.type = NodeType::TABLE,
                                .name = ddl::last_part(src_fqn),
                                .fqn = src_fqn,
                                .table = src_fqn});
  }
  std::string source_id = source->id;
  if (table_column_nodes(src_fqn).empty()) {
    graph().add_node({.type = NodeType::COLUMN,
                      .name = "*",
                      .fqn = src_fqn + ".*",
                      .table = src_fqn,
                      .parent_id = source_id});
  }
  auto add_target_column = [&](const std::string& name) {
    graph().add_node({.type = NodeType::COLUMN,
                      .name = name,
                      .fqn = tgt_fqn + "." + name,
                      .table = tgt_fqn,
                      .parent_id = target_id});
  };
  if (scope.has_metadata()) {
    try {
      catalog::providers::ColumnList known = scope.metadata()->get_columns(src_fqn);
      if (known && !known->empty()) {
        for (const ColumnMeta& column : *known) add_target_column(column.name);
        return;
      }
    } catch (const std::exception&) {
      // A failing catalogue is no answer: the graph's columns serve instead.
    }
  }
  std::vector<std::string> names;
  for (const LineageNode* column : table_column_nodes(src_fqn)) {
    if (column->parent_id == src_fqn) names.push_back(column->name);
  }
  if (names.empty()) names.emplace_back("*");
  for (const std::string& name : names) add_target_column(name);
}

}  // namespace ostrel::lineage::resolver
