// Aggregates, binary and unary operators: the inputs of their operands, restamped.
#include <optional>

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

namespace {

// The operators whose operands are inputs as they are, with no text of the operator's own.
bool compares(const sqlkit::Expr& expr) {
  return expr.is({exp::EQ, exp::NEQ, exp::LT, exp::LTE, exp::GT, exp::GTE, exp::Is, exp::Like,
                  exp::ILike, exp::RegexpLike});
}

// Whether the dispatcher hands `expr` to resolve_binary: the binary nodes of no earlier handler.
bool read_as_binary(const sqlkit::Expr* expr) {
  return expr != nullptr && expr->is({exp::Connector, exp::Binary}) &&
         !expr->is({exp::PropertyEQ, exp::Dot});
}

}  // namespace

std::vector<ResolvedNode> ExpressionResolver::resolve_binary(const sqlkit::Expr& expr,
                                                             Scope& scope) {
  // A left-deep chain of operators (a + b - c ...) is read from its innermost level out, in a
  // loop: generated code writes chains of thousands of terms. Each level's operands are resolved
  // and restamped as the level would be on its own.
  std::vector<const sqlkit::Expr*> levels{&expr};
  const sqlkit::Expr* innermost = expr.this_();
  while (read_as_binary(innermost)) {
    levels.push_back(innermost);
    innermost = innermost->this_();
  }
  std::vector<ResolvedNode> inputs = resolve(innermost, scope);
  // The inputs before `restamped` carry a text and are no longer direct: a level restamps only
  // the inputs its right operand added, or those since the last level that restamped.
  std::size_t restamped = 0;
  // A level's text starts with the text of the levels below it, so once one is cut at the edge
  // text limit the cut text stands for every level above it.
  std::optional<std::string> saturated;
  std::string previous;
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    detail::append(inputs, resolve((*level)->expression(), scope));
    if (compares(**level)) continue;
    bool needs_text = false;
    for (std::size_t i = restamped; i < inputs.size(); ++i) {
      needs_text = needs_text || inputs[i].transform_expr.empty();
    }
    // Rendering is the costly part of a long operator chain: only when a text is still missing.
    std::string text;
    if (needs_text && saturated) {
      text = *saturated;
    } else if (needs_text) {
      text = expr_sql_text(**level);
      const bool cut = text.size() > EDGE_TEXT_LIMIT;
      shorten_edge_text(text);
      if (cut && text == previous) saturated = text;
      previous = text;
    }
    for (std::size_t i = restamped; i < inputs.size(); ++i) {
      if (detail::is_direct(inputs[i])) inputs[i].edge_type = EdgeType::TRANSFORM;
      if (needs_text && inputs[i].transform_expr.empty()) inputs[i].transform_expr = text;
    }
    restamped = inputs.size();
  }
  return inputs;
}

std::vector<ResolvedNode> ExpressionResolver::resolve_unary(const sqlkit::Expr& expr,
                                                            Scope& scope) {
  std::vector<ResolvedNode> inputs = resolve(expr.this_(), scope);
  detail::retype_direct(inputs, nullptr);
  return inputs;
}

}  // namespace ostrel::lineage::resolver
