// Spark 3's parser tables and rules.
#include "sqlkit/parser/dialects/spark.hpp"

#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/dialect_builders.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

using function_tables::add;
using function_tables::arg_at;

using TT = TokenType;

// Extends Spark 2's parser tables with Spark 3's functions, placeholders and statements, and
// overrides two grammar rules. build_tables lets the parent fill the table first, then adds or
// replaces entries; class_tables passes that function to kept_tables. Function builders receive
// arguments that are already parsed and turn them into tree nodes, while the lambdas in the other
// tables call back into the running parser. Those callbacks cast Parser to SparkParser without a
// check, so these tables may only drive a SparkParser or a class derived from it.
SparkParser& self(Parser& p) { return static_cast<SparkParser&>(p); }

// DATEDIFF(a, b) or DATEDIFF(unit, a, b).
Expr* build_datediff(Parser& p, const NodeClass*, Exprs& args) {
  // The two forms order their dates differently. DATEDIFF(a, b) keeps a as this and b as
  // expression. DATEDIFF(MONTH, a, b) starts out with MONTH and a in those places, so the branch
  // below moves MONTH to the unit and puts b in this, while a is already the expression. Without a
  // unit argument the unit stays null.
  Expr* unit = nullptr;
  Expr* this_ = arg_at(args, 0);
  Expr* expression = arg_at(args, 1);
  if (args.size() == 3) {
    unit = p.var(this_->name());
    this_ = args[2];
  }
  // Both operands are wrapped in TsOrDsToDate, so the difference is taken between dates even when
  // the arguments are strings or timestamps.
  return p.make(exp::DateDiff,
                {{key::this_, p.make(exp::TsOrDsToDate, {{key::this_, this_}})},
                 {key::expression, p.make(exp::TsOrDsToDate, {{key::this_, expression}})},
                 {key::unit, unit}});
}

// DATE_ADD(start, days) or DATE_ADD(unit, value, expr).
Expr* build_dateadd(Parser& p, const NodeClass*, Exprs& args) {
  // The value to add is the second argument in both forms, so it is read before the count is
  // checked. DATE_ADD(d, 5) becomes TsOrdsAdd of d and 5 with the unit DAY; DATE_ADD(HOUR, 3, ts)
  // becomes TimestampAdd of ts and 3 with the unit HOUR.
  Expr* expression = arg_at(args, 1);
  if (args.size() == 2) {
    return p.make(exp::TsOrDsAdd, {{key::this_, arg_at(args, 0)},
                                   {key::expression, expression},
                                   {key::unit, p.string_literal("DAY")}});
  }
  return p.make(
      exp::TimestampAdd,
      {{key::this_, arg_at(args, 2)}, {key::expression, expression}, {key::unit, arg_at(args, 0)}});
}

// Reads an element lookup call as a subscript. The offset of 1 records that the index counts from
// one, and safe is what separates TRY_ELEMENT_AT from the ELEMENT_AT that Spark 2 registers. A
// missing index gives an empty list rather than a list holding null.
Expr* build_bracket_at(Parser& p, Exprs& args, bool safe) {
  Expr* index = arg_at(args, 1);
  return p.make(exp::Bracket, {{key::this_, arg_at(args, 0)},
                               {key::expressions, index ? Exprs{index} : Exprs{}},
                               {key::offset, "1"},
                               {key::safe, safe}});
}

// Takes the inherited table by value and returns it, so names not listed here keep their Spark 2
// builders.
FunctionTable spark_functions(FunctionTable t) {
  add(t, "ANY_VALUE", build_with_ignore_nulls, exp::AnyValue);
  add(t, "ARRAY_INSERT", [](Parser& p, const NodeClass*, Exprs& args) {
    // The offset marks the position as one-based, as in build_bracket_at.
    return p.make(exp::ArrayInsert, {{key::this_, arg_at(args, 0)},
                                     {key::position, arg_at(args, 1)},
                                     {key::expression, arg_at(args, 2)},
                                     {key::offset, "1"}});
  });
  add(t, "BIT_AND", build_from_arg_list, exp::BitwiseAndAgg);
  add(t, "BIT_GET", build_from_arg_list, exp::Getbit);
  add(t, "BIT_OR", build_from_arg_list, exp::BitwiseOrAgg);
  add(t, "BIT_XOR", build_from_arg_list, exp::BitwiseXorAgg);
  add(t, "BIT_COUNT", build_from_arg_list, exp::BitwiseCount);
  add(t, "CURDATE", build_from_arg_list, exp::CurrentDate);
  // DATE_ADD, DATEADD and TIMESTAMPADD share one builder, which tells the forms apart by argument
  // count and not by name.
  add(t, "DATE_ADD", build_dateadd);
  add(t, "DATEADD", build_dateadd);
  add(t, "MAKE_TIMESTAMP", build_from_arg_list, exp::TimestampFromParts);
  add(t, "TIMESTAMPADD", build_dateadd);
  add(t, "TIMESTAMPDIFF", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_date_delta(p, exp::TimestampDiff, args);
  });
  add(t, "TRY_ADD", build_from_arg_list, exp::SafeAdd);
  add(t, "TRY_DIVIDE", build_from_arg_list, exp::SafeDivide);
  add(t, "TRY_MULTIPLY", build_from_arg_list, exp::SafeMultiply);
  add(t, "TRY_SUBTRACT", build_from_arg_list, exp::SafeSubtract);
  add(t, "DATEDIFF", build_datediff);
  add(t, "DATE_DIFF", build_datediff);
  add(t, "JSON_OBJECT_KEYS", build_from_arg_list, exp::JSONKeys);
  add(t, "LISTAGG", build_from_arg_list, exp::GroupConcat);
  // These two differ just in the target type: TIMESTAMP_LTZ(x) becomes CAST(x AS TIMESTAMPLTZ),
  // and TIMESTAMP_NTZ(x) a cast to TIMESTAMPNTZ.
  add(t, "TIMESTAMP_LTZ", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_as_cast(p, args, dtype::TIMESTAMPLTZ);
  });
  add(t, "TIMESTAMP_NTZ", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_as_cast(p, args, dtype::TIMESTAMPNTZ);
  });
  add(t, "TRY_ELEMENT_AT",
      [](Parser& p, const NodeClass*, Exprs& args) { return build_bracket_at(p, args, true); });
  add(t, "LIKE", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_like_operator(p, exp::Like, args);
  });
  add(t, "ILIKE", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_like_operator(p, exp::ILike, args);
  });
  return t;
}

}  // namespace

void SparkParser::build_tables(ParserTables& t) {
  // Must run first: the lines below add to the inherited entries, and spark_functions needs the
  // filled function table.
  Spark2Parser::build_tables(t);
  t.no_paren_functions.set(TT::SESSION_USER, exp::SessionUser);
  // VAR and VARIABLE are synonyms, so both pass the long spelling and give the same kind of
  // assignment.
  t.set_parsers["VAR"] = [](Parser& p) { return self(p).parse_set_item_assignment("VARIABLE"); };
  t.set_parsers["VARIABLE"] = [](Parser& p) {
    return self(p).parse_set_item_assignment("VARIABLE");
  };
  t.functions = spark_functions(std::move(t.functions));
  t.placeholder_parsers.set(TT::L_BRACE, [](Parser& p) { return self(p).parse_query_parameter(); });
  t.function_parsers["SUBSTR"] = [](Parser& p) { return self(p).parse_substring(); };
  t.statement_parsers.set(TT::DECLARE, [](Parser& p) { return self(p).parse_declare(); });
}

const ParserTables& SparkParser::class_tables() {
  return kept_tables<ParserTables, &SparkParser::build_tables>();
}

// Reads the name and the closing brace; the opening brace is the token this rule is registered
// under. The widget flag tells {name} apart from other placeholders.
Expr* SparkParser::parse_query_parameter() {
  Expr* this_ = parse_id_var();
  match_token(TT::R_BRACE);
  return build(exp::Placeholder, {{key::this_, this_}, {key::widget, true}});
}

Expr* SparkParser::parse_generated_as_identity() {
  Expr* this_ = Spark2Parser::parse_generated_as_identity();
  // When the parent's node carries an expression, the column is computed, as in GENERATED ALWAYS
  // AS (a + b), and the expression moves to a computed column constraint. Without one, the
  // parent's identity constraint is returned unchanged.
  if (Expr* expression = this_->expression()) {
    return build(exp::ComputedColumnConstraint, {{key::this_, expression}});
  }
  return this_;
}

Expr* SparkParser::parse_pivot_aggregation() {
  // Spark 3 also pivots on non-aggregate values: PIVOT (..., 'foo' AS bar FOR c IN (...)).
  Expr* aggregate = parse_function();
  // A function call is tried first; a literal such as 'foo' makes that return null and is then
  // read as a general expression. The alias is read after either one.
  if (aggregate == nullptr) aggregate = parse_disjunction();
  return parse_optional_alias(aggregate);
}

}  // namespace sqlkit
