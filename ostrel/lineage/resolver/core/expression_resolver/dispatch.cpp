// Routing of an expression to the handler of its node kind. Rows are tried in order, so a node of
// two families (And is a Binary and a Func) goes where the earlier row sends it.
#include <unicode/uchar.h>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

namespace {

// Goes by Unicode general category, not ASCII ranges, so é and 名 count as letters.
bool is_letter(char32_t cp) { return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & U_GC_L_MASK) != 0; }
// The number mask covers all numeric categories, so besides 0 to 9 it admits characters such as Ⅷ
// and ².
bool is_letter_or_digit(char32_t cp) {
  return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// The identifier a double-quoted string stands for under ANSI_QUOTES, or "".
std::string ansi_quoted_identifier(const sqlkit::Expr& literal) {
  // Empty text and text that opens with a single quote give "", which keeps an ordinary string a
  // literal.
  std::string text(literal.text(sqlkit::key::this_));
  if (text.empty() || text.front() == '\'') return "";
  // Double quotes come off before backticks, so a name wrapped in both, with the double quotes
  // outside, is reduced to the bare name.
  text = text::strip(text::strip(text, "\""), "`");
  // Text that is no plain identifier, such as "order id" with its space, also gives "", and
  // dispatch goes on to treat it as a literal.
  return is_valid_identifier(text) ? text : "";
}

}  // namespace

// Accepts _x1 and rejects 1x. Surrounding blanks are not forgiven: " a" passes the blank test but
// fails on its first character.
bool is_valid_identifier(std::string_view name) {
  if (text::strip(name).empty()) return false;
  std::size_t offset = 0;
  // Decoding moves offset past the character read, so the loop below starts at the second one and
  // a one-letter name skips it.
  char32_t first = text::decode(name, offset);
  if (!is_letter(first) && first != U'_') return false;
  while (offset < name.size()) {
    char32_t cp = text::decode(name, offset);
    if (!is_letter_or_digit(cp) && cp != U'_') return false;
  }
  return true;
}

// Expects a node that resolve has already taken out of its Alias and counted against the depth
// limit.
std::vector<ResolvedNode> ExpressionResolver::dispatch(const sqlkit::Expr& expr, Scope& scope) {
  if (expr.is(exp::Column)) return resolve_column(expr, scope);
  // Must stay above the plain literal row, which would otherwise take "amount" as a string under
  // ANSI_QUOTES instead of as a column.
  if (expr.is(exp::Literal) && expr.is_string() &&
      context_.current_sql_mode.contains("ANSI_QUOTES")) {
    std::string name = ansi_quoted_identifier(expr);
    if (!name.empty()) {
      sqlkit::Arena& arena = expr.arena();
      // The column is built by hand in the expression's own arena, so the name goes through the
      // same steps as a parsed column.
      sqlkit::Expr* identifier = arena.make(exp::Identifier, {{sqlkit::key::this_, name}});
      sqlkit::Expr* column = arena.make(exp::Column, {{sqlkit::key::this_, identifier}});
      return resolve_column(*column, scope);
    }
  }
  if (expr.is(exp::Var)) return resolve_var(expr, scope);
  if (expr.is({exp::Literal, exp::Boolean, exp::Null, exp::National})) return resolve_literal(expr);
  if (expr.is(exp::Parameter)) return resolve_parameter(expr, scope);
  if (expr.is(exp::SessionParameter)) return resolve_session_parameter(expr, scope);
  if (expr.is(exp::Star)) return resolve_star(expr, scope);
  if (expr.is(exp::Case)) return resolve_case(expr, scope);
  if (expr.is(exp::Filter)) return resolve_filter(expr, scope);
  if (expr.is(exp::Cast)) return resolve_cast(expr, scope);
  if (expr.is(exp::PropertyEQ)) return resolve_property_eq(expr, scope);
  if (expr.is(exp::Dot)) return resolve_dot(expr, scope);
  // Binary and Func are broad families. A more specific kind that belongs to one of them must keep
  // its row above, or it never reaches its own handler.
  if (expr.is({exp::Connector, exp::Binary})) return resolve_binary(expr, scope);
  if (expr.is({exp::Func, exp::Anonymous})) return resolve_function_call(expr, scope);
  if (expr.is(exp::Order)) return resolve_order(expr, scope);
  if (expr.is(exp::Ordered)) return resolve_ordered(expr, scope);
  if (expr.is(exp::Where)) return resolve_where(expr, scope);
  if (expr.is(exp::WithinGroup)) return resolve_within_group(expr, scope);
  if (expr.is(exp::Distinct)) return resolve_distinct(expr, scope);
  // Parentheses add nothing to the result: (a + b) gives what a + b gives. Going through resolve
  // covers a null child and an alias inside.
  if (expr.is(exp::Paren)) return resolve(expr.this_(), scope);
  if (expr.is(exp::Unary)) return resolve_unary(expr, scope);
  if (expr.is(exp::DataTypeParam)) return resolve(expr.this_(), scope);
  if (expr.is(exp::Lambda)) return resolve_lambda(expr, scope);
  if (expr.is({exp::Subquery, exp::Select})) return resolve_subquery(expr, scope);
  if (expr.is(exp::Window)) return resolve_window(expr, scope);
  if (expr.is(exp::In)) return resolve_in(expr, scope);
  if (expr.is(exp::Between)) return resolve_between(expr, scope);
  if (expr.is(exp::Bracket)) return resolve_bracket(expr, scope);
  if (expr.is(exp::Aliases)) return resolve_aliases(expr, scope);
  if (expr.is(exp::QueryTransform)) return resolve_query_transform(expr, scope);
  if (expr.is(exp::AtTimeZone)) return resolve_at_time_zone(expr, scope);
  // A kind without a row is not an error; it ends up here.
  return resolve_generic_subtree(expr, scope);
}

}  // namespace ostrel::lineage::resolver
