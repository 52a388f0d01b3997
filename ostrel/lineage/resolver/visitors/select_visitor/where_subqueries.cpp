// Queries nested in a condition. IN and EXISTS operands are resolved into "__where_in_" and
// "__where_exists_" tables whose outputs filter the outer result; every other subquery of the
// condition into a table of its alias or a "__subq_" one. Numbers come from the run's counter.
#include <string>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Null counts as no query, so callers can pass the result of this_() without checking it first.
bool is_query(const sqlkit::Expr* node) {
  return node != nullptr && node->is({exp::Select, exp::Union, exp::Except, exp::Intersect});
}

}  // namespace

std::string SelectVisitor::next_suffix(int n_digits) { return resolver().next_suffix(n_digits); }

// Visits the inner query with sub_alias as its result table, then reads the outputs back from the
// graph and links each one to the star node of the outer result. The edges carry no condition. The
// caller draws the name, so it must be new to the run, or outputs of two subqueries would mix
// under one table.
void SelectVisitor::resolve_where_subquery_inner(const sqlkit::Expr& inner,
                                                 const std::string& sub_alias, Scope& scope) {
  graph().add_node(
      {.type = NodeType::SUBQUERY, .name = sub_alias, .fqn = sub_alias, .table = sub_alias});
  // The catalogue reaches the subquery too, so its tables get their columns and views expand.
  Scope inner_scope(&scope, scope.metadata(), sub_alias);
  if (inner.is(exp::Select)) {
    visit_select(inner, inner_scope);
  } else if (is_query(&inner)) {
    visit_union(inner, inner_scope);
  }
  std::vector<LineageNode*> outputs;
  for (LineageNode* node : graph().nodes_of_table(sub_alias)) {
    if (node->type == NodeType::COLUMN && node->name != "*") outputs.push_back(node);
  }
  // With no named column, as for SELECT *, the table's star node stands in, so the outer result
  // still depends on the subquery.
  if (outputs.empty()) outputs.push_back(&graph().get_or_create_star_node(sub_alias, sub_alias));
  const std::string& outer_result = scope.result_table();
  LineageNode& out_star = graph().get_or_create_star_node(outer_result, outer_result);
  for (LineageNode* output : outputs) {
    bridge().add_edge(
        {.source_id = output->id, .target_id = out_star.id, .type = EdgeType::FILTER});
  }
}

// Works in two passes that share handled_subq_ids: the first resolves IN and EXISTS operands and
// marks them, the second resolves the remaining subqueries. Without the marks an IN operand would
// be resolved twice, under a "__where_in_" name and a "__subq_" one.
void SelectVisitor::resolve_where_subqueries(const sqlkit::Expr& where, Scope& scope) {
  std::unordered_set<const sqlkit::Expr*> handled_subq_ids;
  // Subqueries inside an operand belong to the inner query and must not be resolved again in the
  // outer scope. The ancestor check of the second pass does not cover them all: below an EXISTS
  // whose operand is a bare Select, they have no enclosing Subquery node to be found.
  auto mark_nested_handled = [&](const sqlkit::Expr& inner) {
    for (const sqlkit::Expr* nested : inner.find_all(exp::Subquery))
      handled_subq_ids.insert(nested);
  };

  auto resolve_in = [&](const sqlkit::Expr& subquery) {
    handled_subq_ids.insert(&subquery);
    const sqlkit::Expr* inner = subquery.this_();
    if (!is_query(inner)) return;
    std::string name = "__where_in_" + next_suffix(6) + "__";
    resolve_where_subquery_inner(*inner, name, scope);
    mark_nested_handled(*inner);
    // A set operation has no single WHERE to read, so only a plain SELECT gets filters on its own
    // table.
    if (inner->is(exp::Select)) add_where_filter_cols(*inner, name, scope);
  };

  auto resolve_exists = [&](const sqlkit::Expr& exists) {
    const sqlkit::Expr* operand = exists.this_();
    const sqlkit::Expr* inner = nullptr;
    // The operand may be wrapped in a Subquery node or be the Select itself; only the wrapper can
    // turn up in the second pass, so only it is marked.
    if (operand != nullptr && operand->is(exp::Subquery)) {
      handled_subq_ids.insert(operand);
      inner = operand->this_();
    } else if (operand != nullptr && operand->is(exp::Select)) {
      inner = operand;
    }
    if (inner == nullptr || !inner->is(exp::Select)) return;
    std::string name = "__where_exists_" + next_suffix(6) + "__";
    resolve_where_subquery_inner(*inner, name, scope);
    mark_nested_handled(*inner);
    // Constant outputs (SELECT 1) say nothing about what the subquery reads.
    for (LineageNode* child : graph().children_of(name)) {
      if (child->type != NodeType::LITERAL) continue;
      // Edges go before their node, so none is left pointing at a removed one.
      for (LineageEdge* edge : graph().edges_from(child->id)) graph().remove_edge(*edge);
      for (LineageEdge* edge : graph().edges_to(child->id)) graph().remove_edge(*edge);
      graph().remove_node(*child);
    }
    // The children are read again after the removal. If a column remains, the subquery already has
    // an output linked to the outer result, and neither its WHERE nor its tables are added.
    for (LineageNode* child : graph().children_of(name)) {
      if (child->type == NodeType::COLUMN) return;
    }
    LineageNode& exists_star = graph().get_or_create_star_node(name, name);
    add_where_filter_cols(*inner, name, scope);
    // The tables are a last resort, used only when nothing, including the inner WHERE, feeds the
    // star node.
    if (!graph().edges_to(exists_star.id).empty()) return;
    for (const sqlkit::Expr* table : inner->find_all(exp::Table)) {
      std::string table_name(table->alias_or_name());
      if (table_name.empty()) continue;
      LineageNode& table_star = graph().get_or_create_star_node(table_name, table_name);
      bridge().add_edge(
          {.source_id = table_star.id, .target_id = exists_star.id, .type = EdgeType::FILTER});
    }
  };

  // First pass: IN and EXISTS, never entering a subquery; the last child pushed goes first.
  // It reaches every node outside subqueries and EXISTS, so a clause where it meets neither
  // holds no subquery at all.
  bool may_hold_subqueries = false;
  // An explicit stack, so later children are popped first: in "a IN (...) AND EXISTS (...)" the
  // EXISTS is resolved, and numbered, before the IN.
  std::vector<const sqlkit::Expr*> to_visit{where.is(exp::Where) ? where.this_() : &where};
  while (!to_visit.empty()) {
    const sqlkit::Expr* node = to_visit.back();
    to_visit.pop_back();
    if (node == nullptr) continue;
    if (node->is(exp::Subquery)) {
      may_hold_subqueries = true;
      continue;
    }
    if (node->is(exp::In)) {
      const sqlkit::Expr* query = node->find_arg(key::query).node();
      // An IN over a plain list of values fails this test, and its children are walked like those
      // of any other node.
      if (query != nullptr && query->is(exp::Subquery)) {
        may_hold_subqueries = true;
        resolve_in(*query);
        continue;
      }
    }
    if (node->is(exp::Exists)) {
      may_hold_subqueries = true;
      resolve_exists(*node);
      continue;
    }
    node->for_each_child([&](const sqlkit::Expr* child) { to_visit.push_back(child); });
  }
  if (!may_hold_subqueries) return;

  // Second pass: the other subqueries, outermost only.
  std::vector<const sqlkit::Expr*> subqueries;
  for (const sqlkit::Expr* subquery : where.find_all(exp::Subquery)) subqueries.push_back(subquery);
  // Holds handled subqueries too, so one nested in an IN operand is also recognised as nested.
  std::unordered_set<const sqlkit::Expr*> listed(subqueries.begin(), subqueries.end());
  for (const sqlkit::Expr* subquery : subqueries) {
    if (handled_subq_ids.contains(subquery)) continue;
    bool nested = false;
    for (const sqlkit::Expr* up = subquery->parent(); up != nullptr && !nested; up = up->parent()) {
      nested = listed.contains(up);
    }
    if (nested) continue;
    const sqlkit::Expr* inner = subquery->this_();
    if (!is_query(inner)) continue;
    std::string name(subquery->alias());
    // A number is drawn only when there is no alias, so aliased subqueries leave no gap in the
    // numbering.
    if (name.empty()) name = "__subq_" + next_suffix(6) + "__";
    // Records the generated table with the block being visited, before the inner query is visited.
    // Tables named by an alias of their own are not recorded.
    if (!blocks_.empty() && name.starts_with("__subq_")) {
      blocks_.back().subquery_tables.push_back(name);
    }
    Scope inner_scope(&scope, scope.metadata(), name);
    if (inner->is(exp::Select)) {
      visit_select(*inner, inner_scope);
    } else {
      visit_union(*inner, inner_scope);
    }
  }
}

}  // namespace ostrel::lineage::resolver
