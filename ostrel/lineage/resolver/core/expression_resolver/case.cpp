// CASE expressions: every input labelled with the part it came from, WHEN inputs also carrying
// the WHEN text as condition, and one edge type for the whole expression.
#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;
namespace exp = sqlkit::exp;

std::vector<ResolvedNode> ExpressionResolver::resolve_case(const sqlkit::Expr& expr, Scope& scope) {
  std::vector<ResolvedNode> result;
  auto add_part = [&](const sqlkit::Expr* part, std::string_view keyword, bool as_condition) {
    // A searched CASE has no operand and ELSE is optional, so a null part is skipped.
    if (part == nullptr) return;
    std::vector<ResolvedNode> inputs = resolve(part, scope);
    if (inputs.empty()) return;
    std::string part_text = expr_sql_text(*part);
    for (ResolvedNode& input : inputs) {
      // In CASE WHEN a > 0 THEN b END, the inputs of the WHEN part get condition "a > 0" and
      // transform "WHEN a > 0"; those of b get "THEN b" and keep whatever condition they had.
      if (as_condition) input.condition = part_text;
      input.transform_expr = std::string(keyword) + part_text;
    }
    detail::append(result, std::move(inputs));
  };
  add_part(expr.this_(), "CASE ", false);
  for (const sqlkit::Expr* branch : expr.arg(sqlkit::key::ifs).list()) {
    if (branch == nullptr || !branch->is(exp::If)) continue;
    add_part(branch->this_(), "WHEN ", true);
    add_part(branch->arg(sqlkit::key::true_).node(), "THEN ", false);
  }
  add_part(expr.arg(sqlkit::key::default_).node(), "ELSE ", false);

  bool aggregated = false;
  for (const ResolvedNode& input : result) aggregated = aggregated || input.is_aggregate;
  // The tree is searched as well, because an aggregate that leaves no flagged input would
  // otherwise go unnoticed.
  if (!aggregated) aggregated = expr.find(exp::AggFunc) != nullptr;
  EdgeType dominant = aggregated ? EdgeType::AGGREGATION : default_transform();
  for (ResolvedNode& input : result) {
    // An aggregate overrides the edge type of every input; without one, only direct inputs take
    // the default transform and the others keep the type they came with.
    if (aggregated || detail::is_direct(input)) input.edge_type = dominant;
  }
  return result;
}

}  // namespace ostrel::lineage::resolver
