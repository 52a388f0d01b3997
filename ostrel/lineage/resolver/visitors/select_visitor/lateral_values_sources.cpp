// LATERAL subqueries and VALUES lists in FROM: derived sources whose columns are the subject's
// output columns or the first row's literals.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

// The kind of subject decides the path: an unnest or another function goes to its own registrar, a
// SELECT is resolved for its columns, and a dotted method call takes its columns from the alias
// list. With a subject of another kind, or none, the source is still registered, with an empty
// column map.
void SelectVisitor::register_lateral_source(const sqlkit::Expr& lateral, Scope& scope) {
  const sqlkit::Expr* subject = lateral.this_();
  // LATERAL (SELECT ...) holds the SELECT inside a Subquery; one layer is peeled so that the kind
  // tests below see the query itself.
  if (subject != nullptr && subject->is(exp::Subquery)) subject = subject->this_();
  // A call (LATERAL jsonb_each(o.attrs) kv, CROSS APPLY STRING_SPLIT(p.tags, ',') s) is a source
  // of the call's kind, named by the lateral's alias.
  if (subject != nullptr && subject->is(exp::Unnest)) {
    // Unnest is tested before the general function branch, so an unnest call does not reach
    // register_tvf_source. The lateral goes along because the alias sits on it, not on the call.
    register_unnest_source(*subject, scope, &lateral);
    return;
  }
  if (subject != nullptr && subject->is(exp::Func)) {
    register_tvf_source(lateral, scope);
    return;
  }
  std::string source_name(lateral.alias());
  if (source_name.empty()) {
    // The number is kept per lateral node, so resolving the same node again gives the same name;
    // the counter moves only on the first visit. If it stood at 2, a new unnamed lateral becomes
    // __lateral_3__ and its table __lateral__.__lateral_3__.
    auto [numbered, added] = lateral_numbers_.try_emplace(&lateral, 0);
    if (added) numbered->second = ++context().lateral_counter;
    source_name = "__lateral_" + std::to_string(numbered->second) + "__";
  }
  // Graph ids carry the __lateral__ prefix while the scope gets the plain name: alias x is looked
  // up as x, but its container node is __lateral__.x.
  std::string result_table = "__lateral__." + source_name;
  ColumnMap columns;
  if (subject != nullptr && subject->is(exp::Select)) {
    columns = resolve_nested_query(*subject, scope, result_table);
  }
  graph().add_node({.type = NodeType::SUBQUERY,
                    .name = result_table,
                    .fqn = result_table,
                    .table = result_table});
  // A method call on a column (CROSS APPLY d.payload.nodes('/a') AS n(c)): each column the
  // alias lists reads what the call reads.
  if (subject != nullptr && subject->is(exp::Dot)) {
    // The call is resolved once and the same sources feed each listed column: with n(c, d), both c
    // and d read d.payload.
    std::vector<ResolvedNode> sources = resolver().resolve(subject, scope);
    const sqlkit::Expr* alias = lateral.arg(key::alias).node();
    for (const sqlkit::Expr* column : alias != nullptr && alias->is(exp::TableAlias)
                                          ? alias->arg(key::columns).list()
                                          : std::span<sqlkit::Expr* const>{}) {
      if (column == nullptr || column->name().empty()) continue;
      const std::string name(column->name());
      LineageNode& node = graph().add_node({.type = NodeType::COLUMN,
                                            .name = name,
                                            .fqn = result_table + "." + name,
                                            .table = result_table,
                                            .parent_id = result_table});
      bridge().connect_expr_to_target(sources, {&node});
      // The key is lowered for lookup, while the node keeps the written spelling: n(C) is stored
      // under c with the fqn __lateral__.n.C.
      columns.insert_or_assign(text::lower(name), &node);
    }
  }
  scope.register_table(TableSource::create({.name = source_name,
                                            .columns = std::move(columns),
                                            .fqn = result_table,
                                            .is_physical = false,
                                            .is_subquery = true,
                                            .node_type = "SUBQUERY"}));
}

// The first row fixes the number of columns and supplies the nodes the scope sees; the cells of
// further rows are kept apart in values_multi_row.
void SelectVisitor::register_values_source(const sqlkit::Expr& vals, Scope& scope) {
  std::string source_name(vals.alias());
  if (source_name.empty()) source_name = "__values__";
  if (std::string_view alias_or_name = vals.alias_or_name(); !alias_or_name.empty()) {
    source_name = std::string(alias_or_name);
  }
  std::vector<std::string> aliases;
  if (const sqlkit::Expr* alias = vals.arg(key::alias).node();
      alias != nullptr && alias->is(exp::TableAlias)) {
    for (const sqlkit::Expr* column : alias->arg(key::columns).list()) {
      if (column != nullptr) {
        aliases.push_back(name_or_sql(*column));
      }
    }
  }
  std::vector<std::vector<const sqlkit::Expr*>> rows;
  for (const sqlkit::Expr* row : vals.expressions()) {
    if (row == nullptr) continue;
    std::vector<const sqlkit::Expr*> items(row->expressions().begin(), row->expressions().end());
    // A row written ROW(1, 2) can arrive as a single call. It is replaced by its arguments,
    // otherwise the row would count as one column wide instead of two. ROW() without arguments is
    // left as it is.
    if (items.size() == 1 && items.front()->is(exp::Anonymous) &&
        text::upper(items.front()->name()) == "ROW" && !items.front()->expressions().empty()) {
      const sqlkit::Expr* call = items.front();
      items.assign(call->expressions().begin(), call->expressions().end());
    }
    rows.push_back(std::move(items));
  }
  // Without a first cell there is no width, so no source is registered.
  if (rows.empty() || rows.front().empty()) return;
  std::size_t width = rows.front().size();
  ValuesRows by_column;
  for (const std::vector<const sqlkit::Expr*>& row : rows) {
    // VALUES (1, 2), (3, 4, 5), (6) has width 2: col1 collects 1, 3 and 6, col2 collects 2 and 4,
    // and the 5 gets no node.
    for (std::size_t c = 0; c < std::min(width, row.size()); ++c) {
      // Positions beyond the alias list get names counted from one: v(a) over rows of two cells
      // gives a and col2.
      std::string column = c < aliases.size() ? aliases[c] : "col" + std::to_string(c + 1);
      std::string cell = resolver().expr_sql_text(*row[c]);
      bool is_string = row[c]->is(exp::Literal) && row[c]->is_string();
      LineageNode& node =
          graph().add_node({.type = NodeType::LITERAL,
                            .name = cell,
                            .fqn = "__constants__." + cell,
                            .parent_id = "__constants__",
                            .metadata = Json{{"literal_type", is_string ? "string" : "number"}}});
      std::string column_key = text::lower(column);
      if (std::vector<LineageNode*>* cells = by_column.find(column_key)) {
        cells->push_back(&node);
      } else {
        by_column.insert_or_assign(column_key, std::vector<LineageNode*>{&node});
      }
    }
  }
  ColumnMap columns;
  // Rows were read in order and the first one reaches each column, so no list is empty and its
  // front is the first row's cell.
  for (const auto& [column_key, cells] : by_column)
    columns.insert_or_assign(column_key, cells.front());
  scope.register_table(TableSource::create({.name = source_name,
                                            .columns = std::move(columns),
                                            .is_physical = false,
                                            .is_subquery = true,
                                            .node_type = "SUBQUERY"}));
  scope.mark_temp_table(source_name);
  if (rows.size() > 1) {
    // A single row is already held whole by the source's columns. The map is created on first need
    // and keyed by the lowered name, and by_column is moved only now, after the loop above has
    // read it.
    if (!values_multi_row) values_multi_row.emplace();
    (*values_multi_row)[text::lower(source_name)] = std::move(by_column);
  }
}

}  // namespace ostrel::lineage::resolver
