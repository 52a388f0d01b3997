// PIVOT and UNPIVOT on a FROM or JOIN source: each clause becomes an intermediate table read from
// the one before it, and the last one's columns are registered under the source's alias. For the
// FROM source the select list is rewritten to name those columns, so that the query's output is
// what the clauses give.
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/core/tree_overlay.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// The output name of a select item that is neither an aliased expression nor a column.
std::string other_item_name(const sqlkit::Expr& item, std::size_t position, const Scope& scope) {
  if (const auto& aliases = scope.cte_column_aliases(); aliases && position < aliases->size()) {
    return (*aliases)[position];
  }
  if (std::string_view alias = item.alias(); !alias.empty()) return std::string(alias);
  return "_col" + std::to_string(position + 1);
}

// The names the select list asks for; none when it is a bare star.
std::vector<std::string> select_list_names(std::span<sqlkit::Expr* const> items,
                                           const Scope& scope) {
  std::vector<std::string> names;
  for (const sqlkit::Expr* item : items) {
    if (item == nullptr) continue;
    if (item->is(exp::Star)) return {};
    if (item->is(exp::Alias) && !item->alias().empty()) {
      names.emplace_back(item->alias());
    } else if (item->is(exp::Column)) {
      names.emplace_back(item->name());
    } else {
      names.push_back(other_item_name(*item, names.size(), scope));
    }
  }
  return names;
}

std::vector<std::string> keys_of(const ColumnMap& columns) {
  std::vector<std::string> keys;
  for (const auto& [name, node] : columns) keys.push_back(name);
  return keys;
}

// Each name of the columns once, the star left out.
std::vector<std::string> named_columns(const std::vector<LineageNode*>& columns) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const LineageNode* column : columns) {
    if (column->name != "*" && seen.insert(column->name).second) names.push_back(column->name);
  }
  return names;
}

ColumnMap lower_cased(const OrderedMap<LineageNode*>& result) {
  ColumnMap columns;
  for (const auto& [name, node] : result) columns.insert_or_assign(text::lower(name), node);
  return columns;
}

// The statement's select list reads as one `qualifier.column` per output of the chain.
void replace_select_list(sqlkit::TreeOverlay& overlay, const sqlkit::Expr& stmt,
                         const OrderedMap<LineageNode*>& result, const std::string& qualifier) {
  sqlkit::Arena& arena = stmt.arena();
  std::vector<sqlkit::Expr*> items;
  for (const auto& [name, node] : result) {
    items.push_back(sqlkit::column(arena, name, qualifier, {}, {}, false));
  }
  overlay.set_list(stmt, key::expressions, items);
}

}  // namespace

std::optional<SelectVisitor::PivotChain> SelectVisitor::run_pivot_chain(
    std::span<sqlkit::Expr* const> pivots, const std::string& first_alias,
    const std::string& first_table, std::vector<std::string> pre_columns, Scope& scope) {
  std::optional<PivotChain> chain;
  std::string alias = first_alias;
  std::string table = first_table;
  // After the first step the source's name stands for the previous step's table: a later
  // clause's column references read it, not the source. The entry lives only for the chain.
  std::unique_ptr<Scope> step_scope;
  for (const sqlkit::Expr* pivot : pivots) {
    if (pivot == nullptr) continue;
    bool unpivot = pivot->arg(key::unpivot).truthy();
    Scope& reading = step_scope ? *step_scope : scope;
    PivotStepResult step = unpivot
                               ? resolve_single_unpivot(*pivot, alias, table, pre_columns, reading)
                               : resolve_single_pivot(*pivot, alias, table, pre_columns, reading);
    if (!step || step->empty()) return std::nullopt;
    alias = table = (unpivot ? "__unpivot__" : "__pivot__") + alias;
    pre_columns.clear();
    for (const auto& [name, node] : *step) pre_columns.push_back(name);
    step_scope = scope.push();
    step_scope->register_table(TableSource::create({.name = first_alias,
                                                    .columns = lower_cased(*step),
                                                    .fqn = table,
                                                    .is_physical = false,
                                                    .is_subquery = true,
                                                    .node_type = "SUBQUERY"}));
    chain = PivotChain{.result = std::move(*step), .last_table = table};
  }
  return chain;
}

void SelectVisitor::drop_unused_pivot_sources(std::span<sqlkit::Expr* const> pivots,
                                              const std::string& table,
                                              const std::vector<std::string>& pre_columns,
                                              const OrderedMap<LineageNode*>& result) {
  std::unordered_set<std::string> pre_lower;
  for (const std::string& name : pre_columns) pre_lower.insert(text::lower(name));
  std::unordered_set<std::string> for_names;
  for (const sqlkit::Expr* pivot : pivots) {
    if (pivot == nullptr) continue;
    for (const sqlkit::Expr* field : pivot->arg(key::fields).list()) {
      if (field == nullptr || !field->is(exp::In) || field->this_() == nullptr) continue;
      std::string name = text::lower(field->this_()->name());
      if (!name.empty()) for_names.insert(std::move(name));
    }
  }
  for (LineageNode* node : column_nodes_of(table)) {
    std::string lowered = text::lower(node->name);
    if (node->name == "*" || !pre_lower.contains(lowered) || result.contains(node->name) ||
        for_names.contains(lowered) || !graph().edges_from(node->id).empty() ||
        !graph().edges_to(node->id).empty()) {
      continue;
    }
    // A tombstone: the node leaves the fqn index too, so a later reference makes a new one.
    graph().remove_node(*node);
  }
}

void SelectVisitor::resolve_pivots(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* from = stmt.arg(key::from_).node();
  if (from == nullptr || from->this_() == nullptr) return;
  const sqlkit::Expr& source = *from->this_();
  std::span<sqlkit::Expr* const> pivots = source.find_arg(key::pivots).list();
  if (pivots.empty()) return;
  std::vector<std::string> names = select_list_names(select_items(context(), stmt), scope);

  if (source.is(exp::Table)) {
    std::string alias(source.alias());
    if (alias.empty()) alias = std::string(source.name());
    return resolve_table_pivots(pivots, alias, scope, &stmt, &names);
  }
  if (!source.is(exp::Subquery)) return;

  const std::string alias(source_alias_or_name(context(), source));
  std::vector<std::string> pre_columns = names;
  if (pre_columns.empty()) {
    if (const TableSource* registered = scope.get_table(alias)) {
      pre_columns = keys_of(registered->columns);
    }
  }
  if (pre_columns.empty()) pre_columns = named_columns(column_nodes_of(alias));
  std::optional<PivotChain> chain = run_pivot_chain(pivots, alias, alias, pre_columns, scope);
  if (!chain) return;
  drop_unused_pivot_sources(pivots, alias, pre_columns, chain->result);
  scope.register_table(TableSource::create({.name = alias,
                                            .columns = lower_cased(chain->result),
                                            .fqn = alias,
                                            .is_physical = false,
                                            .is_subquery = true,
                                            .node_type = "SUBQUERY"}));
  // No source bears the intermediate's name: its columns resolve by fqn.
  replace_select_list(context().tree_overlay, stmt, chain->result, chain->last_table);
}

void SelectVisitor::resolve_table_pivots(std::span<sqlkit::Expr* const> pivots,
                                         const std::string& pivot_alias, Scope& scope,
                                         const sqlkit::Expr* stmt,
                                         const std::vector<std::string>* user_pre_columns) {
  const TableSource* registered = scope.get_table(pivot_alias);
  const std::string first_table = registered != nullptr ? registered->fqn : pivot_alias;
  std::vector<std::string> pre_columns;
  if (user_pre_columns != nullptr && !user_pre_columns->empty()) {
    pre_columns = *user_pre_columns;
  } else if (registered != nullptr && !registered->columns.empty()) {
    pre_columns = keys_of(registered->columns);
  } else {
    pre_columns = named_columns(column_nodes_of(first_table));
  }
  std::optional<PivotChain> chain =
      run_pivot_chain(pivots, pivot_alias, first_table, pre_columns, scope);
  if (!chain) return;
  drop_unused_pivot_sources(pivots, first_table, pre_columns, chain->result);
  scope.register_table(TableSource::create({.name = pivot_alias,
                                            .columns = lower_cased(chain->result),
                                            .fqn = first_table,
                                            .is_physical = false,
                                            .is_subquery = true,
                                            .node_type = "SUBQUERY"}));
  if (stmt != nullptr) {
    replace_select_list(context().tree_overlay, *stmt, chain->result, pivot_alias);
  }
}

}  // namespace ostrel::lineage::resolver
