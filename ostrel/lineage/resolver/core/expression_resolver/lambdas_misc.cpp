// Lambdas, alias lists, query transforms and AT TIME ZONE. Array constructors and
// CONNECT_BY_ROOT are function nodes and resolve as calls.
#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;

std::vector<ResolvedNode> ExpressionResolver::resolve_lambda(const sqlkit::Expr& expr,
                                                             Scope& scope) {
  return resolve(expr.this_(), scope);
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
