// Member access that the parser did not fold into a column: a star after an expression, a call
// after qualifiers, a field of something that is not a plain name.
#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;
namespace exp = sqlkit::exp;

namespace {

// Every part of a qualifier chain in written order: d.s of d.s.f(x), not s alone. Chains grow
// to the left, so the walk goes down the left spine instead of recursing.
std::string qualifier_path(const sqlkit::Expr* qualifier) {
  std::vector<std::string> parts;
  while (qualifier != nullptr && qualifier->is(exp::Dot)) {
    if (const sqlkit::Expr* right = qualifier->expression(); right && !right->name().empty()) {
      parts.emplace_back(right->name());
    }
    qualifier = qualifier->this_();
  }
  if (qualifier != nullptr && !qualifier->name().empty()) parts.emplace_back(qualifier->name());
  std::string path;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (!path.empty()) path += ".";
    path += *part;
  }
  return path;
}

// The methods of the xml type (payload.value('(/a)[1]', 'money')): called on a column, which
// their result reads.
bool is_xml_method(std::string_view name) {
  std::string lowered = text::lower(name);
  return lowered == "value" || lowered == "query" || lowered == "nodes" || lowered == "exist";
}

}  // namespace

std::vector<ResolvedNode> ExpressionResolver::resolve_dot(const sqlkit::Expr& expr, Scope& scope) {
  const sqlkit::Expr* right = expr.expression();
  if (right != nullptr && right->is(exp::Star)) {
    std::vector<ResolvedNode> inputs = resolve(expr.this_(), scope);
    if (!inputs.empty()) detail::transform_all(inputs, expr_sql_text(expr));
    return inputs;
  }
  if (right != nullptr && right->is({exp::Anonymous, exp::Func})) {
    return resolve_qualified_function_call(expr, scope);
  }
  return resolve(expr.this_(), scope);
}

std::vector<ResolvedNode> ExpressionResolver::resolve_qualified_function_call(
    const sqlkit::Expr& expr, Scope& scope) {
  std::string qualifier = qualifier_path(expr.this_());
  const sqlkit::Expr& callee = *expr.expression();
  std::string base = get_func_name(callee);
  std::string qualified = qualifier.empty() ? base : qualifier + "." + base;
  sqlkit::Arena& arena = expr.arena();
  // The xml value of a variable or a call (@doc.value(...), EVENTDATA().value(...)) is read
  // as that expression, a named one as a column.
  const sqlkit::Expr* owner = expr.this_();
  const bool named_owner =
      owner == nullptr || owner->is({exp::Column, exp::Identifier, exp::Dot, exp::Var});
  if ((!qualifier.empty() || !named_owner) && callee.is(exp::Anonymous) && is_xml_method(base)) {
    std::vector<ResolvedNode> sources =
        named_owner ? resolve_column(*sqlkit::to_column(arena, qualifier), scope)
                    : resolve(owner, scope);
    for (const sqlkit::Expr* argument : callee.expressions()) {
      if (argument != nullptr) detail::append(sources, resolve(argument, scope));
    }
    detail::transform_all(sources, expr_sql_text(expr));
    return sources;
  }
  std::vector<sqlkit::Expr*> arguments;
  if (callee.is(exp::Anonymous)) {
    // Copies: the synthetic call must not take the arguments from the statement's tree.
    for (const sqlkit::Expr* argument : callee.expressions()) {
      if (argument != nullptr) arguments.push_back(argument->copy(arena));
    }
  }
  sqlkit::Expr* call = arena.make(
      exp::Anonymous, {{sqlkit::key::this_, qualified}, {sqlkit::key::expressions, arguments}});
  return resolve_function_call(*call, scope);
}

}  // namespace ostrel::lineage::resolver
