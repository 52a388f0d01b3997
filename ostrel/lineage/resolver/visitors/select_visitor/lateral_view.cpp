// LATERAL VIEW generator(...) t AS c1, c2: a virtual table t whose columns the generator's first
// column feeds (stack's values each feed their own column), registered so that the select list
// and later clauses read t.c1 like any column. OUTER changes nothing.
#include <span>
#include <string>
#include <vector>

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

    // stack(n, v1, v2, ...) deals its values out to the columns in turn: with two columns, v1
    // and v3 fill the first, v2 and v4 the second.
    std::vector<std::vector<ResolvedNode>> dealt;
    if (call != nullptr && call->is(exp::Anonymous) && text::lower(call->name()) == "stack" &&
        !column_names.empty() && call->expressions().size() > 1) {
      dealt.resize(column_names.size());
      std::span<sqlkit::Expr* const> values = call->expressions().subspan(1);
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == nullptr) continue;
        std::vector<ResolvedNode> read = resolver().resolve(values[i], scope);
        std::vector<ResolvedNode>& into = dealt[i % column_names.size()];
        into.insert(into.end(), read.begin(), read.end());
      }
    }

    LineageNode* source = nullptr;
    if (call != nullptr && dealt.empty()) {
      if (const sqlkit::Expr* first_column = call->find(exp::Column)) {
        std::vector<ResolvedNode> resolved = resolver().resolve(first_column, scope);
        if (!resolved.empty()) source = resolved.front().node;
      }
    }

    const std::string table = table_alias.empty() ? "__lateral__" : table_alias;
    ColumnMap columns;
    for (std::size_t i = 0; i < column_names.size(); ++i) {
      const std::string& name = column_names[i];
      LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                              .name = name,
                                              .fqn = table + "." + name,
                                              .table = table,
                                              .parent_id = table});
      columns.insert_or_assign(text::lower(name), &column);
      if (!dealt.empty()) {
        bridge().connect_expr_to_target(dealt[i], {&column});
      } else if (source != nullptr) {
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
