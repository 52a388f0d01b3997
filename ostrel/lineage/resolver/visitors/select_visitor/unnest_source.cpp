// UNNEST in FROM: one column per array argument, fed by the array, plus the ordinality or
// offset column when asked for.
#include <algorithm>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

std::vector<std::string> fields_read_through(const sqlkit::Expr& source, std::string_view alias) {
  std::vector<std::string> fields;
  const sqlkit::Expr* query = source.parent_select();
  if (query == nullptr) return fields;
  std::string lowered_alias = text::lower(alias);
  for (const sqlkit::Expr* reference : query->find_all(exp::Column)) {
    if (reference->is_star() || text::lower(reference->text(key::table)) != lowered_alias) continue;
    std::string field(reference->name());
    if (field.empty()) continue;
    if (std::none_of(fields.begin(), fields.end(), [&](const std::string& known) {
          return text::lower(known) == text::lower(field);
        })) {
      fields.push_back(std::move(field));
    }
  }
  return fields;
}

void SelectVisitor::register_unnest_source(const sqlkit::Expr& unnest, Scope& scope,
                                           const sqlkit::Expr* lateral) {
  // Under LATERAL the alias belongs to the lateral.
  const sqlkit::Expr& named = lateral != nullptr ? *lateral : unnest;
  std::string alias_name(named.alias_or_name());
  std::vector<std::string> column_aliases;
  if (const sqlkit::Expr* alias = named.arg(key::alias).node();
      alias != nullptr && alias->is(exp::TableAlias)) {
    for (const sqlkit::Expr* column : alias->arg(key::columns).list()) {
      if (column != nullptr) {
        column_aliases.push_back(column->name().empty() ? column->sql()
                                                        : std::string(column->name()));
      }
    }
  }
  // Redshift's navigation (FROM src c, c.arr AS o): o names the element and the source it is
  // read through (o.x), one source per navigation.
  const bool navigation = alias_name.empty() && column_aliases.size() == 1 &&
                          text::lower(strategy().grammar()) == "redshift";
  if (navigation) alias_name = column_aliases.front();
  if (alias_name.empty()) alias_name = "unnest";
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
  LineageNode* first_source = nullptr;
  std::string first_text;
  std::size_t position = 0;
  for (const sqlkit::Expr* array : unnest.expressions()) {
    std::size_t i = position++;
    if (array == nullptr) continue;
    std::string name =
        i < column_aliases.size() ? column_aliases[i] : "__unnest_" + std::to_string(i) + "__";
    std::string array_text = resolver().expr_sql_text(*array);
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
    if (i == 0) {
      first_source = source;
      first_text = array_text;
    }
    LineageNode& column = add_column(name);
    bridge().add_edge({.source_id = source->id,
                       .target_id = column.id,
                       .type = EdgeType::TRANSFORM,
                       .transform_expr = array_text});
  }
  // The parser writes false when no ordinality or offset was asked for. WITH ORDINALITY's
  // column is the last of the list, when the list names it.
  sqlkit::Arg offset = unnest.arg("offset");
  std::size_t field_aliases_end = column_aliases.size();
  std::string ordinality = "ordinality";
  if (offset.truthy() && offset.is_bool() && column_aliases.size() > position) {
    ordinality = column_aliases.back();
    --field_aliases_end;
  }
  // One array of rows (UNNEST(items) AS u(sku, qty)): each further name is a field of its row.
  if (position == 1 && first_source != nullptr) {
    for (std::size_t i = 1; i < field_aliases_end; ++i) {
      LineageNode& column = add_column(column_aliases[i]);
      bridge().add_edge({.source_id = first_source->id,
                         .target_id = column.id,
                         .type = EdgeType::TRANSFORM,
                         .transform_expr = first_text});
    }
  }
  if (offset.truthy()) {
    add_column(offset.is_bool()           ? ordinality
               : offset.node() != nullptr ? offset.node()->sql()
                                          : std::string(offset.text()));
  }
  // Without a column list the alias names the element: each field the query reads through it
  // (item.sku) is a column fed by the array.
  if ((column_aliases.empty() || navigation) && first_source != nullptr &&
      (!named.alias().empty() || navigation)) {
    for (const std::string& field : fields_read_through(named, alias_name)) {
      if (columns.contains(text::lower(field))) continue;
      LineageNode& column = add_column(field);
      bridge().add_edge({.source_id = first_source->id,
                         .target_id = column.id,
                         .type = EdgeType::TRANSFORM,
                         .transform_expr = first_text});
    }
  }
  scope.register_table(TableSource::create({.name = alias_name,
                                            .columns = std::move(columns),
                                            .fqn = alias_name,
                                            .is_physical = false,
                                            .is_subquery = true,
                                            .node_type = "SUBQUERY"}));
}

bool SelectVisitor::register_navigation_source(const sqlkit::Expr& tbl, Scope& scope) {
  // Without ON the parser already made it an UNNEST.
  if (text::lower(strategy().grammar()) != "redshift") return false;
  std::string_view source = tbl.text(key::db);
  if (source.empty() || !tbl.text(key::catalog).empty() || tbl.name().empty() ||
      scope.get_table_local(text::lower(source)) == nullptr) {
    return false;
  }
  std::vector<sqlkit::Expr*> arrays{sqlkit::column(tbl.arena(), tbl.name(), source)};
  sqlkit::Expr* unnest = tbl.arena().make(exp::Unnest, {{key::expressions, arrays}});
  register_unnest_source(*unnest, scope, &tbl);
  return true;
}

}  // namespace ostrel::lineage::resolver
