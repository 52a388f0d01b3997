// How every call handler sees a call: its name, the function node of the script it denotes, and
// the argument expressions whose sources feed it. Names compare lower-cased on both sides.
#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;
namespace exp = sqlkit::exp;

namespace {

// Matches when the fqn is exactly schema plus name, or when its last two parts are. "db.app.f"
// fits schema "app" and name "f": the dots at 2 and 6 bound "app". The comparison is exact, so the
// caller lower-cases all three.
bool in_schema(const std::string& fqn_lower, const std::string& schema,
               const std::string& name_lower) {
  if (fqn_lower == schema + "." + name_lower) return true;
  std::size_t last = fqn_lower.rfind('.');
  // A dot at 0 must stop here, since last - 1 would wrap round and the next search would cover the
  // whole string.
  if (last == std::string::npos || last == 0) return false;
  std::size_t middle = fqn_lower.rfind('.', last - 1);
  if (middle == std::string::npos) return false;
  return fqn_lower.compare(middle + 1, last - middle - 1, schema) == 0 &&
         fqn_lower.compare(last + 1, std::string::npos, name_lower) == 0;
}

// Compares by structure, not by address, so another copy of the same expression counts as present.
// The list must hold no null.
bool contains_equal(const std::vector<const sqlkit::Expr*>& list, const sqlkit::Expr& node) {
  for (const sqlkit::Expr* item : list) {
    if (item->equals(node)) return true;
  }
  return false;
}

}  // namespace

// A typed function gives its SQL name, or its class name when that is empty. Anything that is no
// function gives "", for which resolve_func_fqn finds nothing.
std::string ExpressionResolver::get_func_name(const sqlkit::Expr& func) const {
  if (func.is(exp::Anonymous)) return detail::name_or_text(func.arg(sqlkit::key::this_));
  if (func.is(exp::Func)) {
    std::string_view sql_name = func.cls()->sql_name();
    return std::string(sql_name.empty() ? func.cls()->name() : sql_name);
  }
  return "";
}

std::optional<std::string> ExpressionResolver::resolve_func_fqn(std::string_view func_name) const {
  std::string name_lower = text::lower(func_name);
  if (name_lower.empty()) return std::nullopt;
  // A qualified name has to match a whole fqn; there is no second try by its last part.
  if (name_lower.find('.') != std::string::npos) {
    LineageNode* found = catalog_.function_by_fqn(graph_, name_lower);
    return found ? std::optional<std::string>(found->fqn) : std::nullopt;
  }
  std::vector<LineageNode*> candidates = catalog_.functions_named(graph_, name_lower);
  if (candidates.empty()) return std::nullopt;
  // A sole candidate is taken whatever its schema, without asking the search path.
  if (candidates.size() == 1) return candidates.front()->fqn;
  // The order of the search path outranks graph order: with the path util, app and the nodes app.f
  // and util.f, f gives util.f. If no schema on the path fits, the first candidate in graph order
  // is taken.
  for (const std::string& schema : graph_.schema_search_path) {
    std::string schema_lower = text::lower(schema);
    for (LineageNode* candidate : candidates) {
      if (in_schema(text::lower(candidate->fqn), schema_lower, name_lower)) return candidate->fqn;
    }
  }
  return candidates.front()->fqn;
}

// Runs parallel to get_func_args for an Anonymous call: f(1, b => 2) gives {"", "b"}. Both skip
// nulls and a Kwarg without a value; a change to one alone would shift names onto the wrong
// arguments. Other calls give an empty list.
std::vector<std::string> ExpressionResolver::get_func_arg_names(const sqlkit::Expr& func) {
  std::vector<std::string> names;
  if (!func.is(exp::Anonymous)) return names;
  for (const sqlkit::Expr* item : func.expressions()) {
    if (item == nullptr) continue;
    if (!item->is(exp::Kwarg)) {
      names.emplace_back();
    } else if (item->expression() != nullptr) {
      const sqlkit::Expr* name = item->this_();
      names.emplace_back(name != nullptr ? std::string(name->name()) : "");
    }
  }
  return names;
}

// For a typed function the result is in collection order, not call order: with `this` a and
// expressions [b] it is {b, a}. What comes after the expressions is added if no equal node is
// there yet, while repeats within the expressions stay.
std::vector<const sqlkit::Expr*> ExpressionResolver::get_func_args(const sqlkit::Expr& func) const {
  std::vector<const sqlkit::Expr*> args;
  if (func.is(exp::Anonymous)) {
    for (const sqlkit::Expr* item : func.expressions()) {
      if (item == nullptr) continue;
      if (item->is(exp::Kwarg)) {
        if (const sqlkit::Expr* value = item->expression()) args.push_back(value);
        continue;
      }
      args.push_back(item);
    }
    return args;
  }
  sqlkit::Arg expressions = func.arg(sqlkit::key::expressions);
  if (expressions.is_list()) {
    for (const sqlkit::Expr* item : expressions.list()) {
      if (item != nullptr) args.push_back(item);
    }
  } else if (const sqlkit::Expr* single = expressions.node()) {
    args.push_back(single);
  }
  // EXTRACT(MONTH FROM d) names its unit by a bare word, no column.
  if (const sqlkit::Expr* first = func.this_();
      first && !contains_equal(args, *first) && !(func.is(exp::Extract) && first->is(exp::Var))) {
    args.push_back(first);
  }
  for (const sqlkit::Arg& arg : func.args()) {
    if (arg.key() == sqlkit::key::this_ || arg.key() == sqlkit::key::expressions) continue;
    const sqlkit::Expr* value = arg.node();
    if (value == nullptr) continue;
    // A unit written as a bare word is no column and would otherwise resolve as one; a unit of
    // another kind stays an argument.
    if (arg.key() == sqlkit::key::unit && value->is(exp::Var)) continue;
    if (!contains_equal(args, *value)) args.push_back(value);
  }
  // A parametric aggregate, quantiles(0.5, 0.9)(x): its parameters are the expressions, the
  // columns it aggregates follow them.
  for (const sqlkit::Expr* param : func.arg(sqlkit::key::params).list()) {
    if (param != nullptr && !contains_equal(args, *param)) args.push_back(param);
  }
  return args;
}

}  // namespace ostrel::lineage::resolver
