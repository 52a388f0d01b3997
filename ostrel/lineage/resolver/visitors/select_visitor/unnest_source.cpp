// UNNEST in FROM: one column per array argument, fed by the array, plus the ordinality or
// offset column when asked for.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

void SelectVisitor::_register_unnest_source(const sqlkit::Expr& unnest, Scope& scope) {
  std::string alias_name(unnest.alias_or_name());
  if (alias_name.empty()) alias_name = "unnest";
  std::vector<std::string> column_aliases;
  if (const sqlkit::Expr* alias = unnest.arg(key::alias).node();
      alias != nullptr && alias->is(exp::TableAlias)) {
    for (const sqlkit::Expr* column : alias->arg(key::columns).list()) {
      if (column != nullptr) {
        column_aliases.push_back(column->name().empty() ? column->sql()
                                                        : std::string(column->name()));
      }
    }
  }
  graph().add_node(
      {.type = NodeType::SUBQUERY, .name = alias_name, .fqn = alias_name, .table = alias_name});
  ColumnMap columns;
  auto add_column = [&](const std::string& name) -> LineageNode& {
    LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                            .name = name,
                                            .fqn = alias_name + "." + name,
                                            .table = alias_name,
                                            .parent_id = alias_name});
    columns.insert_or_assign(text::lower(name), &column);
    return column;
  };
  std::size_t position = 0;
  for (const sqlkit::Expr* array : unnest.expressions()) {
    std::size_t i = position++;
    if (array == nullptr) continue;
    std::string name =
        i < column_aliases.size() ? column_aliases[i] : "__unnest_" + std::to_string(i) + "__";
    std::string array_text = resolver()._expr_text(*array);
    LineageNode* source = nullptr;
    if (array->is(exp::Column)) {
      std::vector<ResolvedNode> resolved = resolver().resolve(array, scope);
      if (!resolved.empty()) source = resolved.front().node;
    }
    if (source == nullptr) {
      source = &graph().add_node({.type = NodeType::LITERAL,
                                  .name = array_text,
                                  .fqn = "__constants__." + array_text,
                                  .parent_id = "__constants__",
                                  .metadata = Json{{"literal_type", "expression"}}});
    }
    LineageNode& column = add_column(name);
    bridge().add_edge({.source_id = source->id,
                       .target_id = column.id,
                       .type = EdgeType::TRANSFORM,
                       .transform_expr = array_text});
  }
  if (sqlkit::Arg offset = unnest.arg("offset"); !offset.is_null()) {
    add_column(offset.is_bool()           ? std::string("ordinality")
               : offset.node() != nullptr ? offset.node()->sql()
                                          : std::string(offset.text()));
  }
  scope.register_table(TableSource::create({.name = alias_name,
                                            .columns = std::move(columns),
                                            .fqn = alias_name,
                                            .is_physical = false,
                                            .is_subquery = true,
                                            .node_type = "SUBQUERY"}));
}

}  // namespace ostrel::lineage::resolver
