// Databricks' parser tables and rules.
#include "sqlkit/parser/dialects/databricks.hpp"

#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/dialect_builders.hpp"

namespace sqlkit {
namespace {

using function_tables::add;
using function_tables::arg_at;

using TT = TokenType;

// Ignores the class handed in and builds a DateDiff regardless, which is why its two table entries
// name no class.
Expr* build_date_diff(Parser& p, const NodeClass*, Exprs& args) {
  return build_date_delta(p, exp::DateDiff, args);
}

FunctionTable databricks_functions(FunctionTable t) {
  add(t, "IFF", build_from_arg_list, exp::If);
  add(t, "GETDATE", build_from_arg_list, exp::CurrentTimestamp);
  add(t, "DATEDIFF", build_date_diff);
  add(t, "DATE_DIFF", build_date_diff);
  add(t, "NOW", build_from_arg_list, exp::CurrentTimestamp);
  add(t, "TO_DATE", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_formatted_time(p, exp::TsOrDsToDate, args);
  });
  // The arguments go by position, the two bounds first and the seed third; the seed is optional.
  add(t, "UNIFORM", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::Uniform, {{key::this_, arg_at(args, 0)},
                                 {key::expression, arg_at(args, 1)},
                                 {key::seed, arg_at(args, 2)}});
  });
  return t;
}

}  // namespace

void DatabricksParser::build_tables(ParserTables& t) {
  // Spark's tables have to be in place first, because what follows edits or replaces their
  // entries.
  SparkParser::build_tables(t);
  t.log_defaults_to_ln = true;
  t.strict_cast = true;
  t.colon_is_variant_extract = true;
  t.functions = databricks_functions(std::move(t.functions));
  // The cast holds because this table is handed out by DatabricksParser's own tables().
  t.no_paren_function_parsers["CURDATE"] = [](Parser& p) {
    return static_cast<DatabricksParser&>(p).parse_curdate();
  };
  // Puts the colon among the factor operators, so a:b is read at the same level as multiplication.
  t.factor.set(TT::COLON, exp::JSONExtract);
  // The base column operators with `?::`, a cast that yields NULL on failure.
  t.column_operators = Parser::base_column_operators();
  t.column_operators.set(TT::QDCOLON, [](Parser& p, Expr* this_, Expr* to) -> Expr* {
    return p.build_cast(false, {{key::this_, this_}, {key::to, to}});
  });
  // The operator is also listed as a cast, since what follows it is a type and not a column name.
  t.cast_column_operators.insert(TT::QDCOLON);
}

const ParserTables& DatabricksParser::class_tables() {
  return kept_tables<ParserTables, &DatabricksParser::build_tables>();
}

Expr* DatabricksParser::parse_curdate() {
  // The closing parenthesis is required only if an opening one was read, so CURDATE and CURDATE()
  // give the same node.
  if (match_token(TT::L_PAREN)) match_r_paren();
  return build(exp::CurrentDate);
}

}  // namespace sqlkit
