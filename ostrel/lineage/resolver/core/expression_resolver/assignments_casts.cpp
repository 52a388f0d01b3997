// Inline assignments, casts, IN, BETWEEN and subscripts.
#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;
namespace exp = sqlkit::exp;

// The assignment yields its value's inputs, so the enclosing expression sees through it. The edge
// into the variable has to wait, because its source is an output id that is only supplied when the
// queued callback runs.
std::vector<ResolvedNode> ExpressionResolver::resolve_property_eq(const sqlkit::Expr& expr,
                                                                  Scope& scope) {
  const sqlkit::Expr* target = expr.this_();
  std::string name;
  if (target != nullptr) name = name_or_sql(*target);
  // For an empty or all-@ name the search returns npos, and the min clamps it to the size so that
  // substr gives an empty string instead of throwing. "@total" becomes "total", giving the name
  // "@total" and the fqn "__variables__.total".
  name = name.substr(std::min(name.size(), name.find_first_not_of('@')));
  LineageNode& variable = graph_.add_node({.type = NodeType::VARIABLE,
                                           .name = "@" + name,
                                           .fqn = "__variables__." + name,
                                           .parent_id = "__variables__",
                                           .direction = "LOCAL"});
  // Registered in the current scope and the root before the value is resolved, so the definition
  // already exists while the value's own names are looked up.
  scope.define_variable("@" + name, &variable);
  scope.root().define_variable("@" + name, &variable);
  std::vector<ResolvedNode> value = resolve(expr.expression(), scope);
  // Queued after the value, so that an assignment inside it connects first.
  GraphBuilder& graph = graph_;
  // The callback outlives this call, so it keeps its own copy of the id; the graph is captured by
  // reference and must still exist when the callback runs.
  std::string variable_id = variable.id;
  pending_var_connects_.push_back([&graph, variable_id](const std::string& output_id) {
    graph.add_edge({.source_id = output_id, .target_id = variable_id, .type = EdgeType::DIRECT});
  });
  return value;
}

// Besides the operand, expressions in the target type's parameters and in the format clause count
// as inputs.
std::vector<ResolvedNode> ExpressionResolver::resolve_cast(const sqlkit::Expr& expr, Scope& scope) {
  std::vector<ResolvedNode> inputs = resolve(expr.this_(), scope);
  if (const sqlkit::Expr* to = expr.arg(sqlkit::key::to).node()) {
    for (const sqlkit::Expr* param : to->expressions()) {
      if (param == nullptr) continue;
      detail::append(inputs,
                     resolve(param->is(exp::DataTypeParam) ? param->this_() : param, scope));
    }
  }
  if (const sqlkit::Expr* format = expr.arg(sqlkit::key::format).node()) {
    detail::append(inputs, resolve(format, scope));
  }
  // With no inputs there is nothing to label, so the SQL text is not built.
  if (inputs.empty()) return inputs;
  std::string cast_text = expr_sql_text(expr);
  detail::retype_direct(inputs, &cast_text);
  return inputs;
}

// Inputs are gathered from the tested value, then the subquery, then the list: x IN (a, b) visits
// x, a, b.
std::vector<ResolvedNode> ExpressionResolver::resolve_in(const sqlkit::Expr& expr, Scope& scope) {
  std::vector<ResolvedNode> inputs = resolve(expr.this_(), scope);
  detail::append(inputs, resolve(expr.arg(sqlkit::key::query).node(), scope));
  for (const sqlkit::Expr* item : expr.expressions()) detail::append(inputs, resolve(item, scope));
  return inputs;
}

std::vector<ResolvedNode> ExpressionResolver::resolve_between(const sqlkit::Expr& expr,
                                                              Scope& scope) {
  std::vector<ResolvedNode> inputs = resolve(expr.this_(), scope);
  detail::append(inputs, resolve(expr.arg(sqlkit::key::low).node(), scope));
  detail::append(inputs, resolve(expr.arg(sqlkit::key::high).node(), scope));
  return inputs;
}

std::vector<ResolvedNode> ExpressionResolver::resolve_bracket(const sqlkit::Expr& expr,
                                                              Scope& scope) {
  std::vector<ResolvedNode> inputs = resolve(expr.this_(), scope);
  for (const sqlkit::Expr* subscript : expr.expressions()) {
    // A numeric literal subscript is skipped: arr[1] gives only the inputs of arr, while arr[i]
    // also resolves i. String keys are still resolved.
    if (subscript == nullptr || (subscript->is(exp::Literal) && subscript->is_number())) continue;
    detail::append(inputs, resolve(subscript, scope));
  }
  return inputs;
}

}  // namespace ostrel::lineage::resolver
