// Aggregates, binary and unary operators: the inputs of their operands, restamped.
#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;
namespace exp = sqlkit::exp;

std::vector<ResolvedNode> ExpressionResolver::resolve_aggregate(const sqlkit::Expr& func,
                                                                Scope& scope, EdgeType edge_type) {
  std::string aggregate_text = expr_sql_text(func);
  if (const auto& group_by = scope.group_by(); group_by && !group_by->empty()) {
    aggregate_text += " " + *group_by;
  }
  shorten_edge_text(aggregate_text);
  auto stamp = [&](ResolvedNode& input) {
    input.edge_type = edge_type;
    input.is_aggregate = true;
    input.transform_expr = aggregate_text;
  };
  auto add_star_nodes = [&](std::vector<ResolvedNode>& into) {
    for (LineageNode* star : get_or_create_star_nodes(scope)) {
      into.push_back(ResolvedNode{.node = star});
      stamp(into.back());
    }
  };
  std::vector<ResolvedNode> sources;
  for (const sqlkit::Expr* arg : get_func_args(func)) {
    if (arg->is(exp::Star)) {
      add_star_nodes(sources);
      continue;
    }
    std::vector<ResolvedNode> inputs = resolve(arg, scope);
    for (ResolvedNode& input : inputs) stamp(input);
    detail::append(sources, std::move(inputs));
  }
  if (sources.empty()) add_star_nodes(sources);
  return sources;
}

std::vector<ResolvedNode> ExpressionResolver::resolve_binary(const sqlkit::Expr& expr,
                                                             Scope& scope) {
  std::vector<ResolvedNode> inputs = resolve(expr.this_(), scope);
  detail::append(inputs, resolve(expr.expression(), scope));
  if (expr.is({exp::EQ, exp::NEQ, exp::LT, exp::LTE, exp::GT, exp::GTE, exp::Is, exp::Like,
               exp::ILike, exp::RegexpLike})) {
    return inputs;
  }
  bool needs_text = false;
  for (const ResolvedNode& input : inputs) needs_text = needs_text || input.transform_expr.empty();
  // Rendering is the costly part of a long operator chain: only when a text is still missing.
  std::string text = needs_text ? expr_sql_text(expr) : std::string();
  shorten_edge_text(text);
  detail::retype_direct(inputs, needs_text ? &text : nullptr);
  return inputs;
}

std::vector<ResolvedNode> ExpressionResolver::resolve_unary(const sqlkit::Expr& expr,
                                                            Scope& scope) {
  std::vector<ResolvedNode> inputs = resolve(expr.this_(), scope);
  detail::retype_direct(inputs, nullptr);
  return inputs;
}

}  // namespace ostrel::lineage::resolver
