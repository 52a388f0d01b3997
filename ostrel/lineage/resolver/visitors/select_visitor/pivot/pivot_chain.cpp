// PIVOT and UNPIVOT on a FROM or JOIN source: each clause becomes an intermediate table read from
// the one before it, and the last one's columns are registered under the source's alias. For the
// FROM source the select list is rewritten to name those columns, so that the query's output is
// what the clauses give.
#include <algorithm>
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

// The columns the select list reads by name, for a source whose columns are not known: a column,
// bare or aliased, gives its own name.
std::vector<std::string> select_list_columns(std::span<sqlkit::Expr* const> items) {
  std::vector<std::string> names;
  for (const sqlkit::Expr* item : items) {
    if (item != nullptr && item->is(exp::Alias)) item = item->this_();
    if (item != nullptr && item->is(exp::Column) && !item->name().empty()) {
      names.emplace_back(item->name());
    }
  }
  return names;
}

bool selects_star(std::span<sqlkit::Expr* const> items) {
  return std::any_of(items.begin(), items.end(), [](const sqlkit::Expr* item) {
    return item != nullptr && item->is(exp::Star);
  });
}

// The source's columns as spelled where they were made: the map's keys are lower-cased.
std::vector<std::string> names_of(const ColumnMap& columns) {
  std::vector<std::string> names;
  for (const auto& [key, node] : columns) names.push_back(node != nullptr ? node->name : key);
  return names;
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
    std::string step_table =
        context().statement_tables.claim((unpivot ? "__unpivot__" : "__pivot__") + alias);
    PivotStepResult step =
        unpivot ? resolve_single_unpivot(*pivot, step_table, table, pre_columns, reading)
                : resolve_single_pivot(*pivot, step_table, table, pre_columns, reading);
    if (!step || step->empty()) return std::nullopt;
    alias = table = std::move(step_table);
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

void SelectVisitor::register_pivot_output(Scope& scope, std::span<sqlkit::Expr* const> pivots,
                                          const std::string& source_alias, const std::string& fqn,
                                          const OrderedMap<LineageNode*>& result) {
  std::vector<std::string> names = {source_alias};
  // The alias a clause carries (PIVOT (...) AS p) names the same output.
  for (const sqlkit::Expr* pivot : pivots) {
    if (pivot == nullptr) continue;
    if (std::string_view alias = pivot->alias(); !alias.empty()) names.emplace_back(alias);
  }
  for (const std::string& name : names) {
    scope.register_table(TableSource::create({.name = name,
                                              .columns = lower_cased(result),
                                              .fqn = fqn,
                                              .is_physical = false,
                                              .is_subquery = true,
                                              .node_type = "SUBQUERY"}));
  }
}

void SelectVisitor::resolve_pivots(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* from = stmt.arg(key::from_).node();
  if (from == nullptr || from->this_() == nullptr) return;
  const sqlkit::Expr& source = *from->this_();
  std::span<sqlkit::Expr* const> pivots = source.find_arg(key::pivots).list();
  if (pivots.empty()) return;
  std::span<sqlkit::Expr* const> items = select_items(context(), stmt);
  std::vector<std::string> names = select_list_columns(items);
  // A star takes every output of the clauses; a list of columns reads the ones it names.
  const sqlkit::Expr* rewritten = selects_star(items) ? &stmt : nullptr;

  if (source.is(exp::Table)) {
    std::string alias(source.alias());
    if (alias.empty()) alias = std::string(source.name());
    return resolve_table_pivots(pivots, alias, scope, rewritten, &names);
  }
  if (!source.is(exp::Subquery)) return;

  const std::string alias(source_alias_or_name(context(), source));
  // The derived table's own name: another than its alias when a table inside it bears that alias.
  std::string table = alias;
  std::vector<std::string> pre_columns;
  if (const TableSource* registered = scope.get_table(alias)) {
    pre_columns = names_of(registered->columns);
    if (!registered->fqn.empty()) table = registered->fqn;
  }
  if (pre_columns.empty()) pre_columns = names;
  if (pre_columns.empty()) pre_columns = named_columns(column_nodes_of(table));
  std::optional<PivotChain> chain = run_pivot_chain(pivots, alias, table, pre_columns, scope);
  if (!chain) return;
  drop_unused_pivot_sources(pivots, table, pre_columns, chain->result);
  register_pivot_output(scope, pivots, alias, table, chain->result);
  // No source bears the intermediate's name: its columns resolve by fqn.
  if (rewritten != nullptr) {
    replace_select_list(context().tree_overlay, stmt, chain->result, chain->last_table);
  }
}

void SelectVisitor::resolve_table_pivots(std::span<sqlkit::Expr* const> pivots,
                                         const std::string& pivot_alias, Scope& scope,
                                         const sqlkit::Expr* stmt,
                                         const std::vector<std::string>* user_pre_columns) {
  const TableSource* registered = scope.get_table(pivot_alias);
  const std::string first_table = registered != nullptr ? registered->fqn : pivot_alias;
  std::vector<std::string> pre_columns;
  if (registered != nullptr && !registered->columns.empty()) {
    pre_columns = names_of(registered->columns);
  } else if (user_pre_columns != nullptr && !user_pre_columns->empty()) {
    pre_columns = *user_pre_columns;
  } else {
    pre_columns = named_columns(column_nodes_of(first_table));
  }
  std::optional<PivotChain> chain =
      run_pivot_chain(pivots, pivot_alias, first_table, pre_columns, scope);
  if (!chain) return;
  drop_unused_pivot_sources(pivots, first_table, pre_columns, chain->result);
  register_pivot_output(scope, pivots, pivot_alias, first_table, chain->result);
  if (stmt != nullptr) {
    replace_select_list(context().tree_overlay, *stmt, chain->result, pivot_alias);
  }
}

}  // namespace ostrel::lineage::resolver
