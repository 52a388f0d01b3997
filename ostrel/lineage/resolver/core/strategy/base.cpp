/*
 * Answers the resolver's dialect questions with defaults built on the sqlkit parser and a few
 * shared name sets. Function names are upper-cased and looked up in those sets to get an edge
 * type, with the window sets consulted before the aggregate one. Parsing and tokenizing first call
 * the virtual register_grammar, then work under the name that grammar() returns. Several defaults
 * go back through virtual calls, so a subclass that overrides a prefix, the folding or
 * classify_aggregate also changes the methods built on it.
 */
#include "ostrel/lineage/resolver/core/strategy/base.hpp"

#include "ostrel/lineage/resolver/core/builtins.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {

// Entries must be upper-case, since lookups upper-case the name first. The set also holds ranking
// and offset functions such as RANK and LAG, so these count as aggregates even when asked about
// outside the window path. It is built once on first use, which the language makes thread-safe,
// and std::less<> lets a string_view be looked up without a copy.
const std::set<std::string, std::less<>>& AGGREGATE_FUNCS() {
  static const std::set<std::string, std::less<>> names = {"ARRAY_AGG",
                                                           "AVG",
                                                           "BIT_AND",
                                                           "BIT_OR",
                                                           "BIT_XOR",
                                                           "BOOL_AND",
                                                           "BOOL_OR",
                                                           "COLLECT",
                                                           "COLLECT_LIST",
                                                           "COLLECT_SET",
                                                           "CORR",
                                                           "COUNT",
                                                           "COVAR_POP",
                                                           "COVAR_SAMP",
                                                           "CUME_DIST",
                                                           "DENSE_RANK",
                                                           "EVERY",
                                                           "FIRST_VALUE",
                                                           "GROUP_CONCAT",
                                                           "JSON_ARRAYAGG",
                                                           "JSON_OBJECTAGG",
                                                           "LAG",
                                                           "LAST_VALUE",
                                                           "LEAD",
                                                           "LISTAGG",
                                                           "MAX",
                                                           "MEDIAN",
                                                           "MIN",
                                                           "MODE",
                                                           "NTH_VALUE",
                                                           "NTILE",
                                                           "PERCENTILE_CONT",
                                                           "PERCENTILE_DISC",
                                                           "PERCENT_RANK",
                                                           "RANK",
                                                           "REGR_AVGX",
                                                           "REGR_AVGY",
                                                           "REGR_COUNT",
                                                           "REGR_INTERCEPT",
                                                           "REGR_R2",
                                                           "REGR_SLOPE",
                                                           "REGR_SXX",
                                                           "REGR_SXY",
                                                           "REGR_SYY",
                                                           "ROW_NUMBER",
                                                           "STDDEV",
                                                           "STDDEV_POP",
                                                           "STDDEV_SAMP",
                                                           "STRING_AGG",
                                                           "SUM",
                                                           "VARIANCE",
                                                           "VAR_POP",
                                                           "VAR_SAMP",
                                                           "WM_CONCAT"};
  return names;
}

// ROW_NUMBER is in the aggregate set too; this set, tested first, is what makes it a transform in
// a window.
const std::set<std::string, std::less<>>& WINDOW_TRANSFORM() {
  static const std::set<std::string, std::less<>> names = {"ROW_NUMBER"};
  return names;
}

// Each of these names is in AGGREGATE_FUNCS as well. Listing them here fixes their window answer
// before a strategy's own aggregate classification is asked, so overriding only that one does not
// change them.
const std::set<std::string, std::less<>>& WINDOW_AGGREGATION() {
  static const std::set<std::string, std::less<>> names = {
      "AVG", "COUNT", "CUME_DIST", "DENSE_RANK", "FIRST_VALUE",  "LAG",  "LAST_VALUE", "LEAD",
      "MAX", "MIN",   "NTH_VALUE", "NTILE",      "PERCENT_RANK", "RANK", "SUM"};
  return names;
}

std::optional<EdgeType> default_classify_aggregate(std::string_view func_name) {
  if (AGGREGATE_FUNCS().contains(text::upper(func_name))) return EdgeType::AGGREGATION;
  return std::nullopt;
}

// The order of the tests decides the result. "row_number" stops at the first set and gives
// TRANSFORM, and "sum" stops at the second and gives AGGREGATION. "stddev" is in neither, so the
// callback answers, and with the default one it gives AGGREGATION. A name unknown to all three,
// such as "lower", ends as TRANSFORM.
EdgeType default_classify_window_function(
    std::string_view func_name,
    const std::function<std::optional<EdgeType>(std::string_view)>& classify_aggregate_fn) {
  std::string upper = text::upper(func_name);
  if (WINDOW_TRANSFORM().contains(upper)) return EdgeType::TRANSFORM;
  if (WINDOW_AGGREGATION().contains(upper)) return EdgeType::AGGREGATION;
  if (std::optional<EdgeType> own = classify_aggregate_fn(func_name)) return *own;
  return EdgeType::TRANSFORM;
}

std::string DialectStrategy::normalize_identifier(std::string_view name) const {
  // For "Ab" in quotes the size is 4, so substr(1, 2) yields Ab with its case kept. A bare pair of
  // quotes has size 2, fails the test and goes to case folding with the quotes still on.
  if (name.size() > 2 && name.front() == '"' && name.back() == '"') {
    return std::string(name.substr(1, name.size() - 2));
  }
  return apply_case_folding(name, case_folding());
}

bool DialectStrategy::is_builtin(std::string_view name) const {
  return is_builtin_identifier(name, grammar());
}

sqlkit::ParseResult DialectStrategy::parse_expression(std::string_view sql) const {
  // Registration has to come before the parse, because the grammar is looked up by name.
  register_grammar();
  return sqlkit::parse_one(sql, grammar());
}

std::vector<sqlkit::Token> DialectStrategy::tokenize_body(std::string_view body) const {
  register_grammar();
  const sqlkit::Dialect* dialect = sqlkit::Dialect::get(grammar());
  // An unknown name gives a null dialect, which must be replaced before the call below
  // dereferences it.
  if (dialect == nullptr) dialect = &sqlkit::Dialect::get_or_raise("");
  return dialect->tokenize(body);
}

bool DialectStrategy::is_variable_reference(const sqlkit::Expr& expr) const {
  std::string prefix = variable_prefix();
  // Every string starts with an empty prefix, so without the first test a dialect that has no
  // variable prefix would take each name for a variable.
  return !prefix.empty() && expr.name().starts_with(prefix);
}

bool DialectStrategy::is_temp_table(const sqlkit::Expr* table_expr) const {
  // The prefix is only tested for being empty; its text is never compared with the table's name.
  if (temp_table_prefix().empty() || table_expr == nullptr) return false;
  const sqlkit::Expr* identifier = table_expr->this_();
  // The flag is read from the identifier under the table node, not from the table node itself. A
  // table without an identifier is not temporary.
  return identifier != nullptr && identifier->arg(sqlkit::key::temporary).truthy();
}

std::optional<EdgeType> DialectStrategy::classify_aggregate(std::string_view func_name) const {
  return default_classify_aggregate(func_name);
}

std::optional<EdgeType> DialectStrategy::classify_window_function(
    std::string_view func_name) const {
  // The lambda calls the virtual classify_aggregate, so a subclass's override takes part for names
  // outside the window sets.
  return default_classify_window_function(
      func_name, [this](std::string_view name) { return classify_aggregate(name); });
}

bool DialectStrategy::is_return_table_function(const sqlkit::Expr& stmt) const {
  sqlkit::ArgKey returns = sqlkit::find_arg_key("returns");
  // The key is looked up by its text, and when the tree knows no such key there is nothing to read
  // from the statement.
  if (returns.is_none()) return false;
  const sqlkit::Expr* node = stmt.find_arg(returns).node();
  // Only a Schema node, one holding a column list, counts; a missing return clause or a plain
  // return type gives false.
  return node != nullptr && node->is(sqlkit::exp::Schema);
}

}  // namespace ostrel::lineage::resolver
