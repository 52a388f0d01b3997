// Hive's parser tables and rules.
#include "sqlkit/parser/dialects/hive.hpp"

#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/dialect_builders.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

using function_tables::add;
using function_tables::arg_at;

using TT = TokenType;

// Teaches the base parser Hive's syntax by filling lookup tables and overriding a few parsing
// steps. build_tables starts from the base tables, then sets flags and registers callbacks under
// upper-case names. Function builders receive arguments that are already parsed and only shape the
// node, while the parse methods read tokens themselves and so depend on the order of their calls.
// Callbacks get a plain Parser and reach the Hive methods through a static_cast, which checks
// nothing at run time, so these tables must be used only with a HiveParser or a class derived from
// it.
HiveParser& self(Parser& p) { return static_cast<HiveParser&>(p); }

Expr* ts_or_ds_to_date(Parser& p, Expr* this_) {
  return p.make(exp::TsOrDsToDate, {{key::this_, this_}});
}

// f(x) -> cls(this=TsOrDsToDate(x)).
Expr* build_on_date(Parser& p, const NodeClass* cls, Exprs& args) {
  // YEAR(x) becomes Year(this=TsOrDsToDate(this=x)). Arguments after the first are not used.
  return p.make(cls, {{key::this_, ts_or_ds_to_date(p, arg_at(args, 0))}});
}

// A formatted-time builder whose format defaults to the dialect's TIME_FORMAT.
Expr* build_time_formatted(Parser& p, const NodeClass* cls, Exprs& args) {
  return build_formatted_time(p, cls, args, nullptr, true);
}

Expr* build_to_date(Parser& p, const NodeClass*, Exprs& args) {
  Expr* e = build_formatted_time(p, exp::TsOrDsToDate, args);
  // Sets TO_DATE apart from the conversions that ts_or_ds_to_date adds around other functions'
  // arguments, which do not carry this flag.
  e->set(key::safe, true);
  return e;
}

// Reads the arguments as name and value pairs: NAMED_STRUCT('a', 1, 'b', 2) gives a Struct with
// the fields a = 1 and b = 2.
Expr* build_named_struct(Parser& p, const NodeClass*, Exprs& args) {
  Exprs fields;
  // Testing i + 1 keeps args[i + 1] in range and, unlike size() - 1, cannot wrap around when the
  // list is empty. With three arguments the loop runs for i = 0 only, so a last name without a
  // value adds no field.
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    Expr* name = to_identifier(p.arena(), args[i]->name());
    fields.push_back(p.make(exp::PropertyEQ, {{key::this_, name}, {key::expression, args[i + 1]}}));
  }
  return p.make(exp::Struct, {{key::expressions, fields}});
}

// Expresses subtraction as an addition of the negated count, so DATE_ADD and DATE_SUB share one
// node type. DATE_SUB(d, 3) adds 3 * -1, that is -3 days. DATE_SUB(d, a + b) adds (a + b) * -1;
// without the parentheses the printed form a + b * -1 would negate b alone.
Expr* build_date_sub(Parser& p, const NodeClass*, Exprs& args) {
  Expr* expression = arg_at(args, 1);
  if (expression != nullptr) {
    // `x * -1` as the reference builds it: a binary operand is parenthesized.
    if (expression->is(exp::Binary)) expression = p.make(exp::Paren, {{key::this_, expression}});
    expression = p.make(
        exp::Mul, {{key::this_, expression}, {key::expression, Literal::number(p.arena(), -1)}});
  }
  return p.make(exp::TsOrDsAdd, {{key::this_, arg_at(args, 0)},
                                 {key::expression, expression},
                                 {key::unit, p.string_literal("DAY")}});
}

// Takes the table by value and hands it back, so build_tables can move the inherited entries
// through instead of copying them. The builders defined above with an unnamed class parameter
// choose their own node, hence they are added without a class.
FunctionTable hive_functions(FunctionTable t) {
  add(t, "BASE64", build_from_arg_list, exp::ToBase64);
  // Hive's COLLECT_LIST skips nulls, and the flag records that on the otherwise general ArrayAgg
  // node.
  add(t, "COLLECT_LIST", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::ArrayAgg, {{key::this_, arg_at(args, 0)}, {key::nulls_excluded, true}});
  });
  add(t, "COLLECT_SET", build_from_arg_list, exp::ArrayUniqueAgg);
  add(t, "DATE_ADD", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::TsOrDsAdd, {{key::this_, arg_at(args, 0)},
                                   {key::expression, arg_at(args, 1)},
                                   {key::unit, p.string_literal("DAY")}});
  });
  // The first argument is wrapped because Hive accepts a string as the date here. A new list is
  // built for that, and the format is added only if it was given.
  add(t, "DATE_FORMAT", [](Parser& p, const NodeClass*, Exprs& args) {
    Exprs parts{p.make(exp::TimeStrToTime, {{key::this_, arg_at(args, 0)}})};
    if (args.size() > 1) parts.push_back(args[1]);
    return build_formatted_time(p, exp::TimeToStr, parts);
  });
  add(t, "DATE_SUB", build_date_sub);
  // Both sides are reduced to dates first, so times of day do not affect the difference. The end
  // date comes first in Hive, so it lands in this_ and the start date in expression.
  add(t, "DATEDIFF", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::DateDiff, {{key::this_, ts_or_ds_to_date(p, arg_at(args, 0))},
                                  {key::expression, ts_or_ds_to_date(p, arg_at(args, 1))}});
  });
  add(t, "DAY", build_on_date, exp::Day);
  add(t, "FIRST", build_with_ignore_nulls, exp::First);
  add(t, "FIRST_VALUE", build_with_ignore_nulls, exp::FirstValue);
  add(t, "FROM_UNIXTIME", build_time_formatted, exp::UnixToStr);
  add(t, "GET_JSON_OBJECT", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::JSONExtractScalar, {{key::this_, arg_at(args, 0)},
                                           {key::expression, p.to_json_path(arg_at(args, 1))}});
  });
  add(t, "LAST", build_with_ignore_nulls, exp::Last);
  add(t, "LAST_VALUE", build_with_ignore_nulls, exp::LastValue);
  add(t, "MAP", build_var_map);
  add(t, "MONTH", build_on_date, exp::Month);
  add(t, "NAMED_STRUCT", build_named_struct);
  add(t, "REGEXP_EXTRACT", build_regexp_extract, exp::RegexpExtract);
  add(t, "REGEXP_EXTRACT_ALL", build_regexp_extract, exp::RegexpExtractAll);
  add(t, "SEQUENCE", build_from_arg_list, exp::GenerateSeries);
  add(t, "SIZE", build_from_arg_list, exp::ArraySize);
  // Hive treats the separator as a regular expression, so a '.' matches any character, not just a
  // dot.
  add(t, "SPLIT", build_from_arg_list, exp::RegexpSplit);
  // Fills in Hive's default separators, so STR_TO_MAP('a:1,b:2') is split at "," into pairs and at
  // ":" into key and value, and the tree states both.
  add(t, "STR_TO_MAP", [](Parser& p, const NodeClass*, Exprs& args) {
    Expr* pair_delim = arg_at(args, 1);
    Expr* key_value_delim = arg_at(args, 2);
    return p.make(
        exp::StrToMap,
        {{key::this_, arg_at(args, 0)},
         {key::pair_delim, pair_delim ? pair_delim : p.string_literal(",")},
         {key::key_value_delim, key_value_delim ? key_value_delim : p.string_literal(":")}});
  });
  add(t, "TO_DATE", build_to_date);
  add(t, "TO_JSON", build_from_arg_list, exp::JSONFormat);
  // TRUNC is read as truncation of a date to a unit, not of a number.
  add(t, "TRUNC", build_from_arg_list, exp::TimestampTrunc);
  add(t, "UNBASE64", build_from_arg_list, exp::FromBase64);
  add(t, "UNIX_TIMESTAMP", [](Parser& p, const NodeClass*, Exprs& args) {
    // Works on a copy, so adding the current time for a call without arguments leaves the caller's
    // list alone.
    Exprs parts = args;
    if (parts.empty()) parts.push_back(p.make(exp::CurrentTimestamp));
    return build_formatted_time(p, exp::StrToUnix, parts, nullptr, true);
  });
  add(t, "YEAR", build_on_date, exp::Year);
  return t;
}

}  // namespace

// FIRST(x, TRUE) becomes IgnoreNulls(First(x)). FIRST(x), FIRST(x, FALSE) and a second argument
// that is not a boolean literal all give plain First(x).
Expr* build_with_ignore_nulls(Parser& p, const NodeClass* cls, Exprs& args) {
  Expr* this_ = p.make(cls, {{key::this_, arg_at(args, 0)}});
  Expr* second = arg_at(args, 1);
  // The node type is checked before its value is read as a boolean; the order of these tests
  // matters.
  if (second != nullptr && second->is(exp::Boolean) && second->arg(key::this_).boolean()) {
    return p.make(exp::IgnoreNulls, {{key::this_, this_}});
  }
  return this_;
}

void HiveParser::build_tables(ParserTables& t) {
  // Must come first: the lines below change and erase entries that this call puts in place.
  Parser::build_tables(t);
  t.log_defaults_to_ln = true;
  // Hive's CAST traditionally yields NULL for a value it cannot convert instead of failing.
  t.strict_cast = false;
  t.values_followed_by_paren = false;
  t.joins_have_equal_precedence = true;
  t.add_join_on_true = true;
  t.alter_table_partitions = true;

  // Parsed from tokens rather than through a function builder, because DISTINCT or ALL may stand
  // before the first argument.
  t.function_parsers["PERCENTILE"] = [](Parser& p) {
    return self(p).parse_quantile_function(exp::Quantile);
  };
  t.function_parsers["PERCENTILE_APPROX"] = [](Parser& p) {
    return self(p).parse_quantile_function(exp::ApproxQuantile);
  };
  t.functions = hive_functions(std::move(t.functions));
  // Registered among the parsers that need no parenthesis, so parse_transform itself decides what
  // to do when none follows.
  t.no_paren_function_parsers["TRANSFORM"] = [](Parser& p) { return self(p).parse_transform(); };
  t.no_paren_functions.erase(TT::CURRENT_TIME);

  t.property_parsers["SERDEPROPERTIES"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    Exprs props = self(p).parse_wrapped_csv([&] { return self(p).parse_property().node; });
    return p.make(exp::SerdeProperties, {{key::expressions, props}});
  };
  t.property_parsers["USING"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return self(p).parse_using_property();
  };
  t.alter_parsers["CHANGE"] = [](Parser& p) -> Parsed {
    return self(p).parse_alter_table_change();
  };
}

const ParserTables& HiveParser::class_tables() {
  return kept_tables<ParserTables, &HiveParser::build_tables>();
}

// Handles two meanings of TRANSFORM: with USING it is a query that pipes rows through a script,
// otherwise an ordinary function call. The clauses are read in the fixed order of the grammar, so
// the calls cannot be swapped.
Expr* HiveParser::parse_transform() {
  // The false leaves the parenthesis unread for parse_wrapped_csv. If there is none, stepping back
  // one token returns to the word TRANSFORM, and null lets the caller treat it as something else,
  // such as a column name.
  if (!match_token(TT::L_PAREN, false)) {
    retreat_to(token_index - 1);
    return nullptr;
  }
  Exprs args = parse_wrapped_csv([&] { return parse_lambda(); });
  Expr* row_format_before = parse_row_format(true);
  Expr* record_writer = nullptr;
  if (match_text_seq("RECORDWRITER")) record_writer = parse_string();
  if (!match_token(TT::USING)) return build_from_arg_list(*this, exp::Transform, args);

  Expr* command_script = parse_string();
  // AS is optional, so the result is ignored.
  match_token(TT::ALIAS);
  Expr* schema = parse_schema();
  // The same clause can appear twice: the one before USING describes what the script receives,
  // this one what it returns.
  Expr* row_format_after = parse_row_format(true);
  Expr* record_reader = nullptr;
  if (match_text_seq("RECORDREADER")) record_reader = parse_string();
  return build(exp::QueryTransform, {{key::expressions, args},
                                     {key::command_script, command_script},
                                     {key::schema, schema},
                                     {key::row_format_before, row_format_before},
                                     {key::record_writer, record_writer},
                                     {key::row_format_after, row_format_after},
                                     {key::record_reader, record_reader}});
}

// PERCENTILE(DISTINCT x, 0.5) gives a node whose first argument is Distinct over x and whose
// second is 0.5.
Expr* HiveParser::parse_quantile_function(const NodeClass* func) {
  Expr* first_arg;
  if (match_token(TT::DISTINCT)) {
    first_arg = build(exp::Distinct, {{key::expressions, Exprs{parse_lambda()}}});
  } else {
    // ALL is the default meaning, so it is consumed without leaving a mark in the tree.
    match_token(TT::ALL);
    first_arg = parse_lambda();
  }
  Exprs args{first_arg};
  if (match_token(TT::COMMA)) {
    for (Expr* e : parse_function_args()) args.push_back(e);
  }
  return build_from_arg_list(*this, func, args);
}

// Outside a schema, CAST(x AS VARCHAR(10)) comes out as a cast to TEXT, and nested types such as
// ARRAY<VARCHAR(10)> are rewritten too.
Expr* HiveParser::parse_types(bool check_func, bool schema, bool allow_identifiers,
                              bool with_collation) {
  Expr* this_ = Parser::parse_types(check_func, schema, allow_identifiers, with_collation);
  // A column definition keeps its declared type and length, so schema types are returned as
  // parsed.
  if (this_ == nullptr || schema) return this_;
  // Casts to CHAR(n)/VARCHAR(n) do not truncate: they are casts to STRING.
  return this_->transform(
      [](Expr* node) {
        if (node->is(exp::DataType)) {
          std::string_view type = node->arg(key::this_).text();
          if (type == dtype::CHAR || type == dtype::VARCHAR) {
            node->set(key::this_, dtype::TEXT);
            // Drops the length together with the type name; otherwise the result would be
            // TEXT(10).
            node->set(key::expressions, Value());
          }
        }
        return node;
      },
      false);
}

Expr* HiveParser::parse_alter_table_change() {
  match_token(TT::COLUMN);
  Expr* this_ = parse_field(true);
  // The dialect test comes first so that TYPE is consumed only where this syntax applies.
  // Elsewhere it stays available as the new column name.
  if (change_column_alter_syntax() && match_text_seq("TYPE")) {
    return build(exp::AlterColumn, {{key::this_, this_}, {key::dtype, parse_types(false, true)}});
  }
  Expr* column_new = parse_field(true);
  // The second true asks for a schema type, so CHANGE a b VARCHAR(10) keeps VARCHAR(10) instead of
  // turning into TEXT.
  Expr* dtype = parse_types(false, true);
  Expr* comment = match_token(TT::COMMENT) ? parse_string() : nullptr;
  if (this_ == nullptr || column_new == nullptr || dtype == nullptr) {
    raise_error(
        "Expected 'CHANGE COLUMN' to be followed by 'column_name' 'column_name' 'data_type'");
  }
  return build(exp::AlterColumn, {{key::this_, this_},
                                  {key::rename_to, column_new},
                                  {key::dtype, dtype},
                                  {key::comment, comment}});
}

Expr* HiveParser::parse_using_property() {
  if (match_texts({"JAR", "FILE", "ARCHIVE"})) {
    // Saved before parse_string moves on, since prev_token then no longer points at the matched
    // word. Upper-casing makes jar and JAR give the same kind.
    std::string kind = upper(prev_token->text);
    return make(exp::UsingProperty, {{key::this_, parse_string()}, {key::kind, kind}});
  }
  // Without one of those words, USING names a storage format, as in USING parquet.
  return parse_property_assignment(exp::FileFormatProperty);
}

// Accepts DISTRIBUTE BY and SORT BY in place of PARTITION BY and ORDER BY. With neither partition
// keyword the list is empty.
std::pair<Exprs, Expr*> HiveParser::parse_partition_and_order() {
  Exprs partition;
  if (match_set(TokenSet{TT::PARTITION_BY, TT::DISTRIBUTE_BY})) {
    partition = parse_csv([&] { return parse_assignment(); });
  }
  bool sort_by = match_token(TT::SORT_BY);
  return {partition, Parser::parse_order(nullptr, sort_by)};
}

// Reads {hiveconf:x} as this_ = hiveconf and expression = x, and {x} as this_ = x with a null
// expression. Both braces are optional.
Expr* HiveParser::parse_parameter() {
  match_token(TT::L_BRACE);
  auto part = [&] {
    Expr* e = parse_identifier();
    return e != nullptr ? e : parse_primary_or_var();
  };
  Expr* this_ = part();
  Expr* expression = match_token(TT::COLON) ? part() : nullptr;
  match_token(TT::R_BRACE);
  return build(exp::Parameter, {{key::this_, this_}, {key::expression, expression}});
}

// Names the fields of a struct whose arguments carry no names. For the arguments a and 1 + 2, the
// first keeps its column name a and the second, at index 1, becomes col2. A star has no single
// name, so it passes through unchanged.
Expr* HiveParser::to_prop_eq(Expr* expression, int index) {
  if (expression->is_star()) return expression;
  Expr* key = expression->is(exp::Column) ? expression->this_()
                                          : identifier("col" + std::to_string(index + 1));
  return build(exp::PropertyEQ, {{key::this_, key}, {key::expression, expression}});
}

}  // namespace sqlkit
