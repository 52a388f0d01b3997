// Node kinds without a handler of their own: the column, literal, parameter and boolean leaves of
// the subtree, each source once, as inputs the whole expression transforms.
#include <unordered_set>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

std::vector<ResolvedNode> ExpressionResolver::_resolve_generic_subtree(const sqlkit::Expr& expr,
                                                                       Scope& scope) {
  std::string text = _expr_text(expr);
  std::unordered_set<std::string> seen;
  std::vector<ResolvedNode> result;
  auto key_of = [](const LineageNode& node) { return node.fqn.empty() ? node.id : node.fqn; };
  auto take = [&](std::vector<ResolvedNode>&& inputs) {
    for (ResolvedNode& input : inputs) {
      if (!seen.insert(key_of(*input.node)).second) continue;
      input.edge_type = _default_transform();
      if (input.transform_expr.empty()) input.transform_expr = text;
      result.push_back(std::move(input));
    }
  };
  for (sqlkit::Expr* column : expr.find_all(exp::Column)) {
    if (column->text(sqlkit::key::table).empty() && strategy_.is_builtin(column->name())) continue;
    take(_resolve_column(*column, scope));
  }
  for (sqlkit::Expr* literal : expr.find_all(exp::Literal)) take(_resolve_literal(*literal));
  for (sqlkit::Expr* national : expr.find_all(exp::National)) take(_resolve_literal(*national));
  for (sqlkit::Expr* parameter : expr.find_all(exp::Parameter)) {
    std::string name(parameter->name());
    if (!name.starts_with('@')) name = "@" + name;
    if (LineageNode* bound = scope.lookup(name)) {
      if (seen.insert(key_of(*bound)).second) {
        result.push_back(
            ResolvedNode{.node = bound, .edge_type = _default_transform(), .transform_expr = text});
      }
      continue;
    }
    take(_resolve_parameter(*parameter, scope));
  }
  for (sqlkit::Expr* boolean : expr.find_all(exp::Boolean)) take(_resolve_literal(*boolean));
  return result;
}

}  // namespace ostrel::lineage::resolver
