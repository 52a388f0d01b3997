// Wrappers inside calls: FILTER and WITHIN GROUP decide the edge type and text of what they wrap;
// ORDER BY, WHERE and DISTINCT pass their inputs through.
#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;

// The wrapped aggregate's inputs keep the edge type they came with; only the condition's become
// FILTER. For SUM(a) FILTER (WHERE b > 0), a comes back first as SUM typed it, then b as FILTER,
// and both carry the text of the whole expression.
std::vector<ResolvedNode> ExpressionResolver::resolve_filter(const sqlkit::Expr& expr,
                                                             Scope& scope) {
  // The condition first, so that what it creates enters the graph before the aggregate's nodes.
  std::vector<ResolvedNode> condition = resolve(expr.expression(), scope);
  for (ResolvedNode& input : condition) input.edge_type = EdgeType::FILTER;
  std::vector<ResolvedNode> result = resolve(expr.this_(), scope);
  // Appending restores the reading order: the condition was resolved first but stands last in the
  // result.
  detail::append(result, std::move(condition));
  std::string full_text = expr_sql_text(expr);
  shorten_edge_text(full_text);
  // Replaces whatever text the inner resolve gave each input, so this loop has to run after the
  // two lists are joined.
  for (ResolvedNode& input : result) input.transform_expr = full_text;
  return result;
}

// Sets no edge type of its own: resolve_filter marks the inputs that come back through here.
std::vector<ResolvedNode> ExpressionResolver::resolve_where(const sqlkit::Expr& expr,
                                                            Scope& scope) {
  return resolve(expr.this_(), scope);
}

std::vector<ResolvedNode> ExpressionResolver::resolve_ordered(const sqlkit::Expr& expr,
                                                              Scope& scope) {
  return resolve(expr.this_(), scope);
}

// Inputs come back in written order, those of this_() before those of the sort items.
std::vector<ResolvedNode> ExpressionResolver::resolve_order(const sqlkit::Expr& expr,
                                                            Scope& scope) {
  std::vector<ResolvedNode> result = resolve(expr.this_(), scope);
  for (const sqlkit::Expr* item : expr.expressions()) detail::append(result, resolve(item, scope));
  return result;
}

std::vector<ResolvedNode> ExpressionResolver::resolve_within_group(const sqlkit::Expr& expr,
                                                                   Scope& scope) {
  std::vector<ResolvedNode> result = resolve(expr.this_(), scope);
  std::vector<ResolvedNode> order = resolve(expr.expression(), scope);
  // resolve_order and resolve_ordered leave types alone, so the sort inputs are marked here: in
  // PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY x), x is what gets aggregated.
  for (ResolvedNode& input : order) {
    input.edge_type = EdgeType::AGGREGATION;
    input.is_aggregate = true;
  }
  detail::append(result, std::move(order));
  std::string full_text = expr_sql_text(expr);
  shorten_edge_text(full_text);
  for (ResolvedNode& input : result) input.transform_expr = full_text;
  return result;
}

// Reads only the expression list, never this_(); an empty list gives an empty result.
std::vector<ResolvedNode> ExpressionResolver::resolve_distinct(const sqlkit::Expr& expr,
                                                               Scope& scope) {
  std::vector<ResolvedNode> result;
  for (const sqlkit::Expr* item : expr.expressions()) detail::append(result, resolve(item, scope));
  return result;
}

}  // namespace ostrel::lineage::resolver
