// Node kinds without a handler of their own: the column, literal, parameter and boolean leaves of
// the subtree, each source once, as inputs the whole expression transforms.
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

// Collects leaves in one walk and then resolves them kind by kind, so the result is ordered by
// kind and not by position. For (a, 1, a, 'x') it gives a, then 1, then 'x', each with the text of
// the whole tuple.
std::vector<ResolvedNode> ExpressionResolver::resolve_generic_subtree(const sqlkit::Expr& expr,
                                                                      Scope& scope) {
  std::string text = expr_sql_text(expr);
  shorten_edge_text(text);
  std::unordered_set<std::string> seen;
  std::vector<ResolvedNode> result;
  // A node without a qualified name is told apart by its id; otherwise all such nodes would share
  // the empty key and only the first would be kept.
  auto key_of = [](const LineageNode& node) { return node.fqn.empty() ? node.id : node.fqn; };
  auto take = [&](std::vector<ResolvedNode>&& inputs) {
    for (ResolvedNode& input : inputs) {
      // The first read of a source wins, and later ones are dropped with their text and condition.
      if (!seen.insert(key_of(*input.node)).second) continue;
      input.edge_type = default_transform();
      // A text that the leaf brought along is more precise than that of the whole expression, so
      // it stays; the edge type is replaced either way.
      if (input.transform_expr.empty()) input.transform_expr = text;
      result.push_back(std::move(input));
    }
  };
  // One walk collects the leaves of every kind, each kind in the order its own walk gives.
  std::vector<const sqlkit::Expr*> columns;
  std::vector<const sqlkit::Expr*> literals;
  std::vector<const sqlkit::Expr*> nationals;
  std::vector<const sqlkit::Expr*> parameters;
  std::vector<const sqlkit::Expr*> booleans;
  for (const sqlkit::Expr* leaf :
       expr.find_all({exp::Column, exp::Literal, exp::National, exp::Parameter, exp::Boolean})) {
    if (leaf->is(exp::Column)) columns.push_back(leaf);
    if (leaf->is(exp::Literal)) literals.push_back(leaf);
    if (leaf->is(exp::National)) nationals.push_back(leaf);
    if (leaf->is(exp::Parameter)) parameters.push_back(leaf);
    if (leaf->is(exp::Boolean)) booleans.push_back(leaf);
  }
  for (const sqlkit::Expr* column : columns) {
    // A bare name can be a builtin of the dialect that the parser read as a column. With a table
    // qualifier it is taken as a column without asking.
    if (column->text(sqlkit::key::table).empty() && strategy_.is_builtin(column->name())) continue;
    take(resolve_column(*column, scope));
  }
  for (const sqlkit::Expr* literal : literals) take(resolve_literal(*literal));
  for (const sqlkit::Expr* national : nationals) take(resolve_literal(*national));
  for (const sqlkit::Expr* parameter : parameters) {
    std::string name(parameter->name());
    // Names are looked up in the scope with their at sign, whichever way the parser stored them.
    if (!name.starts_with('@')) name = "@" + name;
    if (LineageNode* bound = scope.lookup(name)) {
      if (seen.insert(key_of(*bound)).second) {
        result.push_back(
            ResolvedNode{.node = bound, .edge_type = default_transform(), .transform_expr = text});
      }
      // A name bound in the scope is settled here even when it was seen before, so it is never
      // resolved a second time as a parameter.
      continue;
    }
    take(resolve_parameter(*parameter, scope));
  }
  for (const sqlkit::Expr* boolean : booleans) take(resolve_literal(*boolean));
  return result;
}

}  // namespace ostrel::lineage::resolver
