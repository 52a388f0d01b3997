// LATERAL VIEW generator(...) t AS c1, c2: a virtual table t whose columns the generator's first
// column feeds, registered so that the select list and later clauses read t.c1 like any column.
// Which generator it is, and OUTER, change nothing.
#include <string>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

void SelectVisitor::resolve_lateral_view(const sqlkit::Expr& stmt, Scope& scope) {
  for (const sqlkit::Expr* lateral : stmt.arg(key::laterals).list()) {
    if (lateral == nullptr) continue;
    const sqlkit::Expr* call = lateral->this_();
    std::string table_alias;
    std::vector<std::string> column_names;
    if (const sqlkit::Expr* alias = lateral->arg(key::alias).node();
        alias != nullptr && alias->is(exp::TableAlias)) {
      table_alias = std::string(alias->name());
      for (const sqlkit::Expr* column : alias->arg(key::columns).list()) {
        if (column != nullptr) column_names.emplace_back(column->name());
      }
    }
    if (table_alias.empty()) table_alias = std::string(lateral->alias());

    LineageNode* source = nullptr;
    if (call != nullptr) {
      if (const sqlkit::Expr* first_column = call->find(exp::Column)) {
        std::vector<ResolvedNode> resolved = resolver().resolve(first_column, scope);
        if (!resolved.empty()) source = resolved.front().node;
      }
    }

    const std::string table = table_alias.empty() ? "__lateral__" : table_alias;
    ColumnMap columns;
    for (const std::string& name : column_names) {
      LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                              .name = name,
                                              .fqn = table + "." + name,
                                              .table = table,
                                              .parent_id = table});
      columns.insert_or_assign(text::lower(name), &column);
      if (source != nullptr) {
        bridge().add_edge(
            {.source_id = source->id, .target_id = column.id, .type = EdgeType::TRANSFORM});
      }
    }
    scope.register_table(TableSource::create({.name = table,
                                              .columns = std::move(columns),
                                              .fqn = table,
                                              .is_physical = false,
                                              .is_cte = true,
                                              .is_direct_reference = false,
                                              .node_type = "CTE"}));
  }
}

}  // namespace ostrel::lineage::resolver
