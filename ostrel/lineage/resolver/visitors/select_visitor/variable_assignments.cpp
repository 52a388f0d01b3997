// T-SQL's `SELECT @v = expr [, @w = expr] FROM ...`: no result rows, each expression is
// assigned to its variable, read over the query's FROM clause.
#include <string>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

namespace {

// An assignment arrives as an equality with a parameter on its left, so @v = a passes while a = 1
// does not.
bool is_assignment(const sqlkit::Expr* item) {
  return item != nullptr && item->is(exp::EQ) && item->this_() != nullptr &&
         item->this_()->is(exp::Parameter) && item->expression() != nullptr;
}

}  // namespace

// All or nothing: in SELECT @v = a, b the second item is no assignment, so the whole statement
// counts as an ordinary query.
bool SelectVisitor::assigns_variables(const sqlkit::Expr& stmt) const {
  if (strategy().routine_language() != RoutineLanguage::TSQL) return false;
  const auto& items = stmt.expressions();
  // Without this check an empty select list would pass the loop below and count as assignments.
  if (items.empty()) return false;
  for (const sqlkit::Expr* item : items) {
    if (!is_assignment(item)) return false;
  }
  return true;
}

void SelectVisitor::visit_variable_assignments(const sqlkit::Expr& stmt, Scope& scope) {
  Scope& cte_scope = resolve_cte(stmt, scope);
  Scope& from_scope = resolve_from(stmt, cte_scope);
  resolve_joins(stmt, from_scope);
  const std::string routine = owning_routine(stmt);
  for (const sqlkit::Expr* item : stmt.expressions()) {
    std::string name(item->this_()->name());
    // Strips each leading "@", so @@v and @v both give v; a name of nothing but "@" ends up empty
    // and is skipped.
    name.erase(0, name.find_first_not_of('@'));
    if (name.empty()) continue;
    LineageNode& variable = assigned_variable(name, "", routine, scope);
    const sqlkit::Expr& value = *item->expression();
    const bool simple = value.is({exp::Column, exp::Literal, exp::Parameter});
    for (const ResolvedNode& source : resolver().resolve(&value, from_scope)) {
      // In @v = @v + a the variable reads itself; only a gives an edge, so no node points at
      // itself.
      if (source.node == nullptr || source.node == &variable) continue;
      const EdgeType type = source.edge_type.value_or(EdgeType::DIRECT);
      std::string transform = source.transform_expr;
      if (transform.empty() && !simple) transform = resolver().expr_sql_text(value);
      // A plain DIRECT read of a column, literal or parameter stays DIRECT; for @v = a + b it
      // becomes TRANSFORM and carries the expression's text. Any other type the resolver reports
      // is kept.
      graph().add_edge({.source_id = source.node->id,
                        .target_id = variable.id,
                        .type = simple || type != EdgeType::DIRECT ? type : EdgeType::TRANSFORM,
                        .transform_expr = transform});
    }
  }
}

}  // namespace ostrel::lineage::resolver
