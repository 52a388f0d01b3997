// A query over a table also reads the tables created INHERITS of it (unless FROM ONLY): each
// direct child is a further source, the parent's entry gains the children's columns, and star
// expansion merges the columns parent and child share into one output.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

std::vector<std::pair<std::string, std::string>> SelectVisitor::get_child_table_names(
    std::string_view parent_fqn) const {
  std::vector<std::pair<std::string, std::string>> children;
  for (const LineageNode* child : graph().tables_inheriting(parent_fqn)) {
    children.emplace_back(child->name, child->fqn.empty() ? child->table : child->fqn);
  }
  return children;
}

void SelectVisitor::register_inherited_children(const sqlkit::Expr& tbl, Scope& scope) {
  const std::string parent_fqn = reference_fqn(tbl);
  std::string parent_key(tbl.alias());
  if (parent_key.empty()) parent_key = std::string(tbl.name());
  for (const auto& [child_name, child_fqn] : get_child_table_names(parent_fqn)) {
    // The child's columns, whatever the case its fqn was written in.
    std::vector<LineageNode*> nodes = graph().nodes_of_table(child_fqn);
    if (std::string lowered = text::lower(child_fqn); lowered != child_fqn) {
      std::vector<LineageNode*> more = graph().nodes_of_table(lowered);
      nodes.insert(nodes.end(), more.begin(), more.end());
      std::sort(nodes.begin(), nodes.end(), [this](const LineageNode* a, const LineageNode* b) {
        return graph().list_position(*a) < graph().list_position(*b);
      });
    }
    ColumnMap child_columns;
    for (LineageNode* node : nodes) {
      if (node->type == NodeType::COLUMN)
        child_columns.insert_or_assign(text::lower(node->name), node);
    }
    scope.register_table(TableSource::create(
        {.name = child_name, .columns = child_columns, .fqn = child_fqn, .node_type = "TABLE"}));
    TableSource* parent = scope.get_table(parent_key);
    if (parent == nullptr) continue;
    // The entry under the parent's fqn holds a column map of its own.
    TableSource* by_fqn = scope.get_table_local(parent_fqn);
    std::set<std::string> merged;
    for (const auto& [name, node] : child_columns) {
      for (TableSource* entry : {parent, by_fqn}) {
        if (entry != nullptr && !entry->columns.contains(name)) {
          entry->columns.insert_or_assign(name, node);
        }
      }
      merged.insert(name);
    }
    if (!merged.empty()) {
      scope.join_merge()[{text::lower(parent_key), text::lower(child_name)}] = std::move(merged);
    }
  }
}

}  // namespace ostrel::lineage::resolver
