// DROP: only DROP INDEX changes the graph, taking the index's name off the columns that list
// it. Dropped tables and views keep their nodes and lineage.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

void DdlVisitor::visit_drop(const sqlkit::Expr& stmt, Scope&) {
  if (text::upper(stmt.text(key::kind)) != "INDEX") return;
  const sqlkit::Expr* index = stmt.this_();
  if (index == nullptr) return;
  std::string index_name = name_or_sql(*index);

  std::optional<std::string> table_fqn;
  const sqlkit::Expr* on = stmt.find_arg(key::cluster).node();
  if (on != nullptr && on->is(exp::OnProperty)) {
    const sqlkit::Expr* table = on->this_();
    if (table != nullptr && table->is(exp::Table)) {
      table_fqn = table_node_fqn(*table);
    } else if (table != nullptr && !table->name().empty()) {
      // A bare name is qualified as a table reference would be: after USE db the table's
      // columns are filed under db.
      table_fqn = context().default_db.empty()
                      ? std::string(table->name())
                      : context().default_db + "." + std::string(table->name());
    } else {
      return;
    }
  }
  std::vector<LineageNode*> columns;
  if (table_fqn) {
    columns = table_column_nodes(*table_fqn);
  } else {
    for (LineageNode& node : graph().graph().nodes) {
      if (node.type == NodeType::COLUMN && !graph().is_removed(node)) columns.push_back(&node);
    }
  }
  for (LineageNode* column : columns) {
    auto indices = column->metadata.find("indices");
    if (indices == column->metadata.end() || !indices->is_array()) continue;
    auto entry = std::find(indices->begin(), indices->end(), index_name);
    if (entry == indices->end()) continue;
    indices->erase(entry);
    if (indices->empty()) column->metadata.erase("indices");
  }
}

}  // namespace ostrel::lineage::resolver
