// Oracle's parser tables and the rules it parses its own way.
#include "sqlkit/parser/dialects/oracle.hpp"

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/builders.hpp"
#include "sqlkit/parser/dialect_builders.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// The table entries get a plain Parser&, and this cast is how they reach OracleParser's own
// methods. It is unchecked, so an entry that uses it may run only on an OracleParser or a class
// derived from it; the tables() override is what pairs the two.
OracleParser& self(Parser& p) { return static_cast<OracleParser&>(p); }

// Null stands for an argument the call didn't give, so builders can read position 1 of a
// one-argument call without checking the size first.
Expr* arg_at(const Exprs& args, size_t i) { return i < args.size() ? args[i] : nullptr; }

// Text wins when it is set; otherwise the node is passed on, null included. JSON_ARRAY's ABSENT ON
// NULL arrives here as text.
ValueRef value_of(const TextOrNode& v) { return v.text ? ValueRef(*v.text) : Value(v.node); }

// A null node belongs to no set, which lets build_trunc pass its optional second argument straight
// in. A node typed UNKNOWN should be expected to fail these tests too, and that sends the callers
// to their fallback.
bool type_in(const Expr* e, DataTypeSet set) {
  return e != nullptr && in_data_type_set(set, oracle_annotated_type(e));
}

// TO_TIMESTAMP(x) stays a call; with a format it is a StrToTime in Oracle's format terms.
Expr* build_to_timestamp(Parser& p, const NodeClass*, Exprs& args) {
  // With no format there is nothing to translate, so the call keeps its name and arguments. With
  // one, 'HH24:MI' ends up as '%H:%M' in the StrToTime.
  if (args.size() == 1) {
    return p.make(exp::Anonymous, {{key::this_, "TO_TIMESTAMP"}, {key::expressions, args}});
  }
  return build_formatted_time(p, exp::StrToTime, args);
}

// TO_CHAR of a date or timestamp with a format is a TimeToStr; anything else stays a ToChar.
Expr* build_timetostr_or_tochar(Parser& p, const NodeClass*, Exprs& args) {
  // Both conditions matter: TO_CHAR(SYSDATE, 'YYYY-MM-DD') is a TimeToStr with '%Y-%m-%d', while
  // TO_CHAR(123, '999') keeps '999' untouched because 123 is an INT. A third argument also leads
  // to ToChar, whatever the first one's type.
  if (args.size() == 2 && type_in(args[0], DataTypeSet::TEMPORAL_TYPES)) {
    return build_formatted_time(p, exp::TimeToStr, args, nullptr, true);
  }
  return build_from_arg_list(p, exp::ToChar, args);
}

// TRUNC truncates a date (to days by default) or a number; which one is told by the arguments'
// types, and a call whose types are unknown stays as it is.
Expr* build_trunc(Parser& p, const NodeClass*, Exprs& args) {
  Expr* this_ = arg_at(args, 0);
  Expr* second = arg_at(args, 1);
  // Either argument can settle it: TRUNC(col, 'MONTH') is a date truncation although col's type is
  // unknown, because a text second argument can only be a unit here. This test comes before the
  // numeric one, so a temporal first argument wins over a numeric second.
  if (type_in(this_, DataTypeSet::TEMPORAL_TYPES) || type_in(second, DataTypeSet::TEXT_TYPES)) {
    Expr* unit = second != nullptr ? second : p.string_literal("DD");
    return p.make(
        exp::DateTrunc,
        {{key::this_, this_}, {key::unit, unit}, {ArgKey::intern("unabbreviate"), false}});
  }
  // TRUNC(x + 1, 2) gets here on its second argument alone, since x + 1 has no known type. With a
  // single numeric argument, decimals is null.
  if (type_in(this_, DataTypeSet::NUMERIC_TYPES) || type_in(second, DataTypeSet::NUMERIC_TYPES)) {
    return p.make(exp::Trunc, {{key::this_, this_}, {key::decimals, second}});
  }
  // TRUNC(foo, bar) ends here, and so does TRUNC(SYSTIMESTAMP), whose annotated type is UNKNOWN.
  return p.make(exp::Anonymous, {{key::this_, "TRUNC"}, {key::expressions, args}});
}

// Assigning through operator[] replaces an inherited entry of the same name. cls stays null for
// builders that choose their node class themselves.
void add(FunctionTable& table, std::string_view name,
         Expr* (*build)(Parser&, const NodeClass*, Exprs&), const NodeClass* cls = nullptr) {
  table[name] = FunctionBuilder{build, cls};
}

FunctionTable oracle_functions(FunctionTable t) {
  t.erase("TO_BOOLEAN");
  add(t, "CONVERT", build_from_arg_list, exp::ConvertToCharset);
  add(t, "L2_DISTANCE", build_from_arg_list, exp::EuclideanDistance);
  // NVL(a, b) becomes a Coalesce of a with b in expressions, and is_nvl marks it as written NVL.
  add(t, "NVL", [](Parser& p, const NodeClass* cls, Exprs& args) {
    return build_coalesce(p, cls, args, true, std::nullopt);
  });
  // SQUARE(x) has no node of its own: it is stored as Pow(x, 2).
  add(t, "SQUARE", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::Pow,
                  {{key::this_, arg_at(args, 0)}, {key::expression, p.number_literal("2")}});
  });
  add(t, "TO_CHAR", build_timetostr_or_tochar);
  add(t, "TO_TIMESTAMP", build_to_timestamp);
  add(t, "TO_DATE", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_formatted_time(p, exp::StrToDate, args);
  });
  add(t, "TRUNC", build_trunc);
  return t;
}

}  // namespace

// Keyed by the first word, with the word sequences that may follow it: WITH READ ONLY and WITH
// CHECK OPTION. The map is built on the first call and shared by later ones.
const Options& OracleParser::query_restrictions() {
  static const Options restrictions = [] {
    Options o;
    o["WITH"] = {{"READ", "ONLY"}, {"CHECK", "OPTION"}};
    return o;
  }();
  return restrictions;
}

void OracleParser::build_tables(ParserTables& t) {
  // The base tables must be filled first, because the lines below erase, replace and extend their
  // entries. Run later, this call could undo them.
  Parser::build_tables(t);
  // KEEP opens a window as OVER does, so MIN(a) KEEP (DENSE_RANK FIRST ORDER BY b) becomes a
  // Window with over="KEEP".
  t.window_before_paren_tokens = {TT::OVER, TT::KEEP};
  t.values_followed_by_paren = false;
  t.functions = oracle_functions(std::move(t.functions));

  t.no_paren_function_parsers["NEXT"] = [](Parser& p) { return self(p).parse_next_value_for(); };
  // The operand is read with parse_bitwise, which stops before a comparison: PRIOR a = b is
  // EQ(Prior(a), b), not Prior(a = b). A missing operand is reported when the node is built.
  t.no_paren_function_parsers["PRIOR"] = [](Parser& p) {
    return p.build(exp::Prior, {{key::this_, self(p).parse_bitwise()}});
  };
  // The sysdate flag keeps SYSDATE apart from an ordinary current timestamp. Its annotated type is
  // TIMESTAMP, which is why TRUNC(SYSDATE) becomes a DateTrunc by 'DD'.
  t.no_paren_function_parsers["SYSDATE"] = [](Parser& p) {
    return p.build(exp::CurrentTimestamp, {{key::sysdate, true}});
  };
  t.no_paren_function_parsers["DBMS_RANDOM"] = [](Parser& p) {
    return self(p).parse_dbms_random();
  };

  t.no_paren_functions.set(TT::LOCALTIMESTAMP, exp::Localtimestamp);
  t.no_paren_functions.set(TT::SYSTIMESTAMP, exp::Systimestamp);

  // CONVERT is an ordinary call here, built as ConvertToCharset by the entry in oracle_functions;
  // the inherited special parser has to go for that entry to be used.
  t.function_parsers.erase("CONVERT");
  t.function_parsers["JSON_ARRAY"] = [](Parser& p) { return self(p).parse_oracle_json_array(); };
  t.function_parsers["JSON_ARRAYAGG"] = [](Parser& p) {
    return self(p).parse_oracle_json_arrayagg();
  };
  t.function_parsers["JSON_EXISTS"] = [](Parser& p) { return self(p).parse_json_exists(); };
  t.function_parsers["LISTAGG"] = [](Parser& p) { return self(p).parse_string_agg(); };
  t.function_parsers["TO_NUMBER"] = [](Parser& p) { return self(p).parse_to_number(); };

  // GLOBAL and PRIVATE only make a property before TEMPORARY.
  t.property_parsers["GLOBAL"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    if (!self(p).match_text_seq("TEMPORARY")) return {};
    return p.build(exp::TemporaryProperty, {{key::this_, "GLOBAL"}});
  };
  t.property_parsers["PRIVATE"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    if (!self(p).match_text_seq("TEMPORARY")) return {};
    return p.build(exp::TemporaryProperty, {{key::this_, "PRIVATE"}});
  };
  t.property_parsers["FORCE"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return p.build(exp::ForceProperty);
  };

  // Stored under the same key as a plain ORDER BY, with siblings=true on the Order node to tell
  // them apart.
  t.query_modifier_parsers.set(TT::ORDER_SIBLINGS_BY, [](Parser& p) -> QueryModifier {
    return {key::order, self(p).parse_order()};
  });
  t.query_modifier_parsers.set(TT::WITH, [](Parser& p) -> QueryModifier {
    // Taken before parsing moves the cursor, so that the error points at WITH and not at what
    // follows it.
    const Token* modifier_token = p.curr_token;
    Expr* restriction = self(p).parse_query_restrictions();
    if (restriction == nullptr) {
      // The reference stores [None] here, which it then finds set the next time round.
      p.raise_error("Found multiple 'WITH' clauses", modifier_token);
      return {key::options, Parsed()};
    }
    return {key::options, Parsed(Exprs{restriction})};
  });

  // Oracle's own type literals replace the base ones.
  t.type_literal_parsers = {
      {std::string(dtype::DATE),
       [](Parser& p, Expr* this_, Expr*) -> Expr* {
         return p.build(exp::DateStrToDate, {{key::this_, this_}});
       }},
      {std::string(dtype::TIMESTAMP),
       [](Parser& p, Expr* this_, Expr*) -> Expr* {
         // NLS_TIMESTAMP_FORMAT's default.
         Expr* format = dialect_format_time(p, p.dialect(), "\"%Y-%m-%d %H:%M:%S.%f\"");
         return p.make(exp::StrToTime, {{key::this_, this_}, {key::format, format}});
       }},
  };

  // SELECT UNIQUE is the old spelling of SELECT DISTINCT.
  t.distinct_tokens = {TT::DISTINCT, TT::UNIQUE};
}

const ParserTables& OracleParser::class_tables() {
  return kept_tables<ParserTables, &OracleParser::build_tables>();
}

// Reads what lies between the parentheses and leaves the closing one to the caller. DEFAULT
// belongs to the first argument and so is tried before any comma: '1' DEFAULT 0 ON CONVERSION
// ERROR, '9', 'x' gives default 0, format '9' and nlsparam 'x'.
Expr* OracleParser::parse_to_number() {
  Expr* this_ = parse_bitwise();

  Expr* default_ = nullptr;
  if (match_token(TT::DEFAULT)) {
    default_ = parse_bitwise();
    // These words are consumed but not recorded; the default_ argument alone stands for the
    // clause.
    match_text_seq({"ON", "CONVERSION", "ERROR"});
  }

  Expr* fmt = nullptr;
  Expr* nlsparam = nullptr;
  if (match_token(TT::COMMA)) {
    fmt = parse_bitwise();
    if (match_token(TT::COMMA)) nlsparam = parse_bitwise();
  }
  return build(exp::ToNumber, {{key::this_, this_},
                               {key::format, fmt},
                               {key::nlsparam, nlsparam},
                               {key::default_, default_}});
}

Expr* OracleParser::parse_dbms_random() {
  if (match_text_seq({".", "VALUE"})) {
    Expr* lower = nullptr;
    Expr* upper = nullptr;
    // Only peeks at the parenthesis, since parse_wrapped_csv consumes it itself. A bare
    // DBMS_RANDOM.VALUE gives a Rand without bounds.
    if (match_token(TT::L_PAREN, false)) {
      Exprs lower_upper = parse_wrapped_csv([&] { return parse_bitwise(); });
      if (lower_upper.size() == 2) {
        lower = lower_upper[0];
        upper = lower_upper[1];
      }
    }
    return make(exp::Rand, {{key::lower, lower}, {key::upper, upper}});
  }
  // The caller has already moved past DBMS_RANDOM, so one step back returns the name to be parsed
  // in the ordinary way. This relies on match_text_seq leaving the cursor where it was when only
  // the dot matches.
  retreat_to(token_index - 1);
  return nullptr;
}

Expr* OracleParser::parse_oracle_json_array() {
  Exprs expressions = parse_csv([&] { return parse_format_json(parse_bitwise()); });
  return parse_json_array(exp::JSONArray, nullptr, &expressions);
}

// ORDER BY sits inside the parentheses, after the value and ahead of the shared clauses, so it
// must be read before parse_json_array is called.
Expr* OracleParser::parse_oracle_json_arrayagg() {
  Expr* this_ = parse_format_json(parse_bitwise());
  Expr* order = parse_order();
  return parse_json_array(exp::JSONArrayAgg, this_, nullptr, order);
}

// The optional clauses are accepted in one order only: NULL or ABSENT ON NULL, RETURNING, STRICT.
// A null pointer means the caller has no such argument and leaves it unset, whereas an empty
// expressions list is still stored.
Expr* OracleParser::parse_json_array(const NodeClass* expr_type, Expr* this_,
                                     const Exprs* expressions, Expr* order) {
  TextOrNode null_handling = parse_on_handling("NULL", {"NULL", "ABSENT"});
  Expr* return_type = match_text_seq("RETURNING") ? parse_type() : nullptr;
  bool strict = match_text_seq("STRICT");
  Expr* node = make(expr_type, {{key::null_handling, value_of(null_handling)},
                                {key::return_type, return_type},
                                {key::strict, strict}});
  if (this_ != nullptr) node->set(key::this_, this_);
  if (expressions != nullptr) node->set(key::expressions, *expressions);
  if (order != nullptr) node->set(key::order, order);
  return expression(node);
}

Expr* OracleParser::parse_hint_function_call() {
  if (!present(curr_token) || !present(next_token) || next_token->token_type != TT::L_PAREN)
    return nullptr;

  // Read before the cursor moves, because curr_token changes with it. The two tokens skipped are
  // the name and its opening parenthesis.
  std::string_view name = curr_token->text;
  advance_cursor(2);
  Exprs args = parse_hint_args();
  Expr* this_ = build(exp::Anonymous, {{key::this_, name}, {key::expressions, args}});
  match_r_paren(this_);
  return this_;
}

// Arguments are separated by spaces, so the list ends at the first token that is no variable:
// USE_NL(a b) gives a and b. In LEADING(a, b) it ends at the comma, the closing parenthesis is not
// found, and the hint is kept as plain text.
Exprs OracleParser::parse_hint_args() {
  Exprs args;
  while (Expr* result = parse_var()) args.push_back(result);
  return args;
}

Expr* OracleParser::parse_query_restrictions() {
  // Passing false makes an unknown form return null instead of raising, which leaves the error to
  // the WITH entry in build_tables.
  Expr* kind = parse_var_from_options(query_restrictions(), false);
  if (kind == nullptr) return nullptr;
  Expr* constraint = match_token(TT::CONSTRAINT) ? parse_field() : nullptr;
  return build(exp::QueryOption, {{key::this_, kind}, {key::expression, constraint}});
}

Expr* OracleParser::parse_json_exists() {
  Expr* this_ = parse_format_json(parse_bitwise());
  match_token(TT::COMMA);
  Expr* path = to_json_path(parse_bitwise());
  Exprs passing;
  if (match_text_seq("PASSING")) {
    passing = parse_csv([&] { return parse_optional_alias(parse_bitwise()); });
  }
  Expr* on_condition = parse_on_condition();
  return build(exp::JSONExists, {{key::this_, this_},
                                 {key::path, path},
                                 {key::passing, passing},
                                 {key::on_condition, on_condition}});
}

Expr* OracleParser::parse_into_clause() {
  bool bulk_collect = match_token(TT::BULK_COLLECT_INTO);
  if (!bulk_collect && !match_token(TT::INTO)) return nullptr;

  // The targets are parsed once to count them. A single one is then read again from here as a
  // table, so INTO x holds a Table, while INTO x, y holds a list of columns.
  int64_t index = token_index;
  Exprs expressions = parse_expressions();
  if (expressions.size() == 1) {
    retreat_to(index);
    match_token(TT::TABLE);
    Expr* table = parse_table(true);
    return build(exp::Into, {{key::this_, table}, {key::bulk_collect, bulk_collect}});
  }
  return build(exp::Into, {{key::bulk_collect, bulk_collect}, {key::expressions, expressions}});
}

Expr* OracleParser::parse_connect_with_prior() {
  // PRIOR is always a function here, so CONNECT BY needs no special table.
  return parse_assignment();
}

Expr* OracleParser::parse_column_ops(Expr* this_) {
  this_ = Parser::parse_column_ops(this_);
  if (this_ == nullptr) return this_;

  // An interval expression: (a - b) DAY TO SECOND.
  int64_t index = token_index;
  // Remembered before the attempt, because building an Interval around this_ makes the interval
  // its parent.
  Expr* parent = this_->parent();
  Expr* interval_span = try_parse([&] { return parse_interval_span(this_); });
  if (interval_span != nullptr) {
    Expr* unit = interval_span->arg(key::unit).node();
    // Only a two-part unit such as DAY TO SECOND is accepted. In (a - b) x the name x may be taken
    // for a unit, and it has to remain available as an alias.
    if (unit != nullptr && unit->is(exp::IntervalSpan)) return interval_span;
  }
  retreat_to(index);
  // The rejected interval must not stay this node's parent.
  if (parent == nullptr && this_->parent() != nullptr) this_->pop();
  return this_;
}

Expr* OracleParser::parse_insert_table() {
  // INSERT INTO t alias (cols): Oracle's alias takes no AS, and the column list follows it.
  Expr* this_ = parse_table_parts(true);
  if (this_ != nullptr && this_->is(exp::Table)) {
    // For INSERT INTO t a (x, y) this takes a as the alias; parse_schema then wraps the aliased
    // table together with x and y. Alias, partition and columns have to be read in that order, as
    // they are written.
    if (Expr* alias_name = parse_id_var(false)) {
      this_->set(key::alias, make(exp::TableAlias, {{key::this_, alias_name}}));
    }
    this_->set(key::partition, parse_partition_list());
    return parse_schema(this_);
  }
  return this_;
}

}  // namespace sqlkit
