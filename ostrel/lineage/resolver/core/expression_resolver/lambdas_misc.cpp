// Lambdas, alias lists, query transforms and AT TIME ZONE. Array constructors and
// CONNECT_BY_ROOT are function nodes and resolve as calls.
#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;
namespace exp = sqlkit::exp;

std::vector<ResolvedNode> ExpressionResolver::resolve_lambda(const sqlkit::Expr& expr,
                                                             Scope& scope) {
  // doc->'$.c' read inside a call (MySQL's grammar takes it for a lambda): a lambda that only
  // gives a string is a JSON path into the column its parameter names.
  const sqlkit::Expr* body = expr.this_();
  std::span<sqlkit::Expr* const> parameters = expr.expressions();
  if (body != nullptr && body->is(exp::Literal) && body->is_string() && parameters.size() == 1 &&
      parameters.front() != nullptr && parameters.front()->is(exp::Identifier)) {
    sqlkit::Arena& arena = expr.arena();
    sqlkit::Expr* column =
        arena.make(exp::Column,
                   {{sqlkit::key::this_,
                     arena.make(exp::Identifier,
                                {{sqlkit::key::this_, std::string(parameters.front()->name())}})}});
    std::vector<ResolvedNode> inputs = resolve(column, scope);
    if (!inputs.empty()) detail::transform_all(inputs, expr_sql_text(expr));
    return inputs;
  }
  return resolve(body, scope);
}

std::vector<ResolvedNode> ExpressionResolver::resolve_aliases(const sqlkit::Expr& expr,
                                                              Scope& scope) {
  std::vector<ResolvedNode> inputs = resolve(expr.this_(), scope);
  if (!inputs.empty()) detail::transform_all(inputs, expr_sql_text(expr));
  return inputs;
}

std::vector<ResolvedNode> ExpressionResolver::resolve_query_transform(const sqlkit::Expr& expr,
                                                                      Scope& scope) {
  std::vector<ResolvedNode> inputs;
  for (const sqlkit::Expr* item : expr.expressions()) detail::append(inputs, resolve(item, scope));
  detail::append(inputs, resolve(expr.arg(sqlkit::key::command_script).node(), scope));
  if (!inputs.empty()) detail::transform_all(inputs, expr_sql_text(expr));
  return inputs;
}

std::vector<ResolvedNode> ExpressionResolver::resolve_at_time_zone(const sqlkit::Expr& expr,
                                                                   Scope& scope) {
  std::vector<ResolvedNode> inputs = resolve(expr.this_(), scope);
  detail::append(inputs, resolve(expr.arg(sqlkit::key::zone).node(), scope));
  detail::retype_direct(inputs, nullptr);
  return inputs;
}

}  // namespace ostrel::lineage::resolver
