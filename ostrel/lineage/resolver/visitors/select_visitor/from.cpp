// The FROM clause: its first item by kind, then sweeps that register every table and derived
// table of the clause that no nested query owns. Joined items are registered by the join step.
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

std::string reference_key(const sqlkit::Expr& tbl) {
  std::string_view alias = tbl.alias();
  return alias.empty() ? split_dblink_name(tbl).first : std::string(alias);
}

}  // namespace

Scope& SelectVisitor::resolve_from(const sqlkit::Expr& stmt, Scope& scope) {
  Scope& from_scope = child_scope(scope);
  const sqlkit::Expr* from = stmt.arg(key::from_).node();
  if (from == nullptr) return from_scope;

  // Sweeps collect first and register after, so that registration never changes what they see.
  std::vector<const sqlkit::Expr*> tables;
  std::vector<const sqlkit::Expr*> subqueries;
  std::vector<const sqlkit::Expr*> laterals;
  std::vector<const sqlkit::Expr*> unnests;
  for (const sqlkit::Expr* node :
       from->find_all({exp::Table, exp::Subquery, exp::Lateral, exp::Unnest})) {
    if (node->is(exp::Unnest)) {
      unnests.push_back(node);
    } else if (node->is(exp::Table)) {
      tables.push_back(node);
    } else if (node->is(exp::Subquery)) {
      // A join nest's sources are swept as the clause's own.
      if (!is_join_nest(*node)) subqueries.push_back(node);
    } else {
      laterals.push_back(node);
    }
  }
  std::unordered_set<const sqlkit::Expr*> nested_tables;
  std::unordered_set<const sqlkit::Expr*> nested_subqueries;
  // A derived table owns what its query reads; the joins MySQL's grammar hangs on it are items
  // of this FROM clause.
  for (const sqlkit::Expr* owner : subqueries) {
    const sqlkit::Expr* query = owner->this_();
    if (query == nullptr) continue;
    for (const sqlkit::Expr* table : query->find_all(exp::Table)) nested_tables.insert(table);
    for (const sqlkit::Expr* inner : query->find_all(exp::Subquery))
      nested_subqueries.insert(inner);
  }
  std::unordered_set<const sqlkit::Expr*> lateral_unnests;  // registered by their lateral
  for (const sqlkit::Expr* owner : laterals) {
    for (const sqlkit::Expr* table : owner->find_all(exp::Table)) nested_tables.insert(table);
    for (const sqlkit::Expr* inner : owner->find_all(exp::Subquery))
      nested_subqueries.insert(inner);
    if (owner->this_() != nullptr && owner->this_()->is(exp::Unnest)) {
      lateral_unnests.insert(owner->this_());
    }
  }
  // The functions of a ROWS FROM list belong to it.
  for (const sqlkit::Expr* table : tables) {
    for (sqlkit::Expr* item : table->arg(key::rows_from).list()) {
      if (item == nullptr) continue;
      nested_tables.insert(item);
      for (sqlkit::Expr* inner : item->find_all(exp::Table)) nested_tables.insert(inner);
    }
  }

  const sqlkit::Expr* first = from->this_();
  if (first != nullptr && is_join_nest(*first)) {
    // The join step registers a nest's joined sources in the order written, each before its
    // condition is read.
    JoinNest nest = flatten_join_nest(*first);
    for (const sqlkit::Expr* join : nest.joins) {
      if (join->this_() == nullptr) continue;
      for (const sqlkit::Expr* node : join->this_()->find_all({exp::Table, exp::Subquery})) {
        nested_tables.insert(node);
        nested_subqueries.insert(node);
      }
    }
    first = nest.head;
  }
  if (first != nullptr) {
    if (first->is(exp::Table) && !nested_tables.contains(first)) {
      if (!first->arg(key::rows_from).list().empty()) {
        register_rows_from(*first, from_scope);
      } else {
        register_table_source(*first, from_scope);
        if (!first->arg(key::only).truthy()) register_inherited_children(*first, from_scope);
      }
    } else if (first->is(exp::Values) && !nested_tables.contains(first)) {
      register_values_source(*first, from_scope);
    } else if (first->is(exp::Subquery) && !nested_tables.contains(first)) {
      register_subquery_source(*first, from_scope);
    } else if (first->is(exp::Lateral)) {
      register_lateral_source(*first, from_scope);
    }
  }
  for (const sqlkit::Expr* table : tables) {
    if (nested_tables.contains(table)) continue;
    if (from_scope.get_table_local(reference_key(*table)) != nullptr) continue;
    register_table_source(*table, from_scope);
  }
  for (const sqlkit::Expr* subquery : subqueries) {
    if (!nested_subqueries.contains(subquery)) register_subquery_source(*subquery, from_scope);
  }
  for (const sqlkit::Expr* lateral : laterals) register_lateral_source(*lateral, from_scope);
  for (const sqlkit::Expr* unnest : unnests) {
    if (!lateral_unnests.contains(unnest) && !nested_tables.contains(unnest)) {
      register_unnest_source(*unnest, from_scope);
    }
  }
  // LATERAL VIEW sources are known by name from here on; their columns come with the clause.
  for (const sqlkit::Expr* lateral : stmt.arg(key::laterals).list()) {
    if (lateral == nullptr || !lateral->arg(key::view).truthy()) continue;
    std::string name(lateral->alias());
    if (name.empty()) name = "lateral_view";
    from_scope.register_table(TableSource::create({.name = name,
                                                   .fqn = "__lateral_view__." + name,
                                                   .is_physical = false,
                                                   .is_cte = true,
                                                   .is_direct_reference = false,
                                                   .node_type = "CTE"}));
  }
  expand_view_references(from_scope);
  return from_scope;
}

}  // namespace ostrel::lineage::resolver
