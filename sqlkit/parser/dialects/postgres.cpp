// PostgreSQL's parser tables, its FUNCTIONS builders and its rules.
#include "sqlkit/parser/dialects/postgres.hpp"

#include <stdexcept>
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

// The table entries are plain functions over the base Parser, so a builder or rule that needs
// PostgresParser's own methods goes through this cast. It is unchecked: these tables may be used
// just by a PostgresParser or a class derived from it, since with another parser behind p the
// behaviour would be undefined.
PostgresParser& self(Parser& p) { return static_cast<PostgresParser&>(p); }

// Python's int() accepts the text: blanks around, a sign, digits with single underscores.
bool is_int_text(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t\n\r\f\v");
  // Empty and all-blank texts stop here, so body below has at least one character and body[0] is
  // valid.
  if (begin == std::string_view::npos) return false;
  size_t end = text.find_last_not_of(" \t\n\r\f\v");
  std::string_view body = text.substr(begin, end - begin + 1);
  if (body[0] == '+' || body[0] == '-') body.remove_prefix(1);
  // Checked again after the sign is removed, so "+" and "-_1" fail. Rejecting a leading underscore
  // also keeps body[i - 1] in the loop from being read at i = 0.
  if (body.empty() || body.front() == '_' || body.back() == '_') return false;
  for (size_t i = 0; i < body.size(); ++i) {
    // An underscore passes just after a non-underscore. "1_000" is accepted; in "1__0" the second
    // underscore falls through to the digit test and fails.
    if (body[i] == '_' && body[i - 1] != '_') continue;
    if (body[i] < '0' || body[i] > '9') return false;
  }
  return true;
}

// Whether a node is known to be of a text type without a schema: a string literal or a cast
// to a text type.
bool is_text_typed(const Expr* e) {
  // A literal is decided by its quoting alone: 'gi' is text, 1 is not. Columns and function calls
  // answer false, because their type can't be known without a schema.
  if (e->is(exp::Literal)) return e->is_string();
  if (!e->is(exp::Cast)) return false;
  const Expr* to = e->arg(key::to).node();
  return to != nullptr && in_data_type_set(DataTypeSet::TEXT_TYPES, to->arg(key::this_).text());
}

// A step such as '1 day' or INTERVAL '1 day' becomes INTERVAL '1' DAY.
Expr* build_generate_series(Parser& p, const NodeClass*, Exprs& args) {
  // The step is rewritten inside args before the node is built from the list. A missing step, a
  // number or an interval that already has a unit passes through unchanged.
  if (Expr* step = arg_at(args, 2); step != nullptr) {
    if (step->is_string()) {
      args[2] = self(p).to_interval(step->name());
    } else if (step->is(exp::Interval) && !step->arg(key::unit).truthy() &&
               step->this_() != nullptr) {
      // INTERVAL '1 day' holds the whole text as its value and has no unit, so the text is parsed
      // again to split it into the value '1' and the unit DAY.
      args[2] = self(p).to_interval(step->this_()->name());
    }
  }
  return from_arg_list(p.arena(), exp::ExplodingGenerateSeries, args);
}

// TO_TIMESTAMP(epoch) or TO_TIMESTAMP(text, format).
Expr* build_to_timestamp(Parser& p, const NodeClass*, Exprs& args) {
  // The argument count alone picks the meaning: TO_TIMESTAMP(1) is a Unix time. With a format, the
  // pattern is translated as well, so 'YYYY-MM-DD' is stored as '%Y-%m-%d'.
  if (args.size() == 1) return from_arg_list(p.arena(), exp::UnixToTime, args);
  return build_formatted_time(p, exp::StrToTime, args);
}

// REGEXP_REPLACE(source, pattern, replacement [, start [, N ]] [, flags ]): a last argument
// known to be text (and not an integer) is the flags.
Expr* build_regexp_replace(Parser& p, const NodeClass*, Exprs& args) {
  Expr* regexp_replace = nullptr;
  // Three arguments are source, pattern and replacement, so flags can't appear before the fourth.
  if (args.size() > 3) {
    Expr* last = args.back();
    // Both tests matter. In (a, 'x', 'y', 'gi') the last argument is flags; in (a, 'x', 'y', 1,
    // '0') the quoted '0' reads as an integer and stays the occurrence. An argument of unknown
    // type, such as a column, also keeps its position.
    if (!is_int_text(last->name()) && is_text_typed(last)) {
      // The flags are left out of the positional list, otherwise 'gi' would land in the slot for
      // the start position.
      Exprs head(args.begin(), args.end() - 1);
      regexp_replace = from_arg_list(p.arena(), exp::RegexpReplace, head);
      regexp_replace->set(key::modifiers, last);
    }
  }
  if (regexp_replace == nullptr)
    regexp_replace = from_arg_list(p.arena(), exp::RegexpReplace, args);
  // Set on both paths: without a g flag, Postgres replaces just the first match.
  regexp_replace->set(key::single_replace, true);
  return regexp_replace;
}

// Both signatures end with max_d.
Expr* build_levenshtein_less_equal(Parser& p, const NodeClass*, Exprs& args) {
  // The last argument is taken off first, so the rest can be read by position in either form. (a,
  // b, 4) leaves a and b with no costs; (a, b, 1, 2, 3, 4) leaves the costs 1, 2 and 3, with 4 as
  // max_dist.
  Expr* max_dist = nullptr;
  if (!args.empty()) {
    max_dist = args.back();
    args.pop_back();
  }
  return p.make(exp::Levenshtein, {{key::this_, arg_at(args, 0)},
                                   {key::expression, arg_at(args, 1)},
                                   {key::ins_cost, arg_at(args, 2)},
                                   {key::del_cost, arg_at(args, 3)},
                                   {key::sub_cost, arg_at(args, 4)},
                                   {key::max_dist, max_dist}});
}

// The digest size is a template argument so that each instance has the plain builder signature the
// function table takes. SHA256(x) becomes SHA2 with the length 256.
template <int Bits>
Expr* build_sha2(Parser& p, const NodeClass*, Exprs& args) {
  return p.make(exp::SHA2, {{key::this_, arg_at(args, 0)},
                            {key::length, p.number_literal(std::to_string(Bits))}});
}

// Function-call form of JSON extraction. It leaves out the two extra arguments build_arrow passes,
// so JSON_EXTRACT_PATH(x, 'a', '0') carries no only_json_types mark, while cls selects the JSON or
// the scalar node.
Expr* build_json_path_call(Parser& p, const NodeClass* cls, Exprs& args) {
  return build_json_extract_path(p, cls, args);
}

// Shared by -> and ->>, with cls telling them apart. The flag is read from p.tables(), which is
// virtual, so a derived dialect's own setting applies; here it marks the node only_json_types.
Expr* build_arrow(Parser& p, const NodeClass* cls, Expr* this_, Expr* path) {
  Exprs args{this_, path};
  return p.validate_expression(
      build_json_extract_path(p, cls, args, true, p.tables().json_arrows_require_json_type));
}

// Takes the inherited table by value and returns it with the Postgres entries added; names not
// listed here keep the builder they came with.
FunctionTable postgres_functions(FunctionTable t) {
  // Postgres writes the element first, ARRAY_PREPEND(elem, arr), while the node holds the array in
  // this, so the two are swapped.
  add(t, "ARRAY_PREPEND", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::ArrayPrepend,
                  {{key::this_, arg_at(args, 1)}, {key::expression, arg_at(args, 0)}});
  });
  add(t, "BIT_AND", build_from_arg_list, exp::BitwiseAndAgg);
  add(t, "BIT_OR", build_from_arg_list, exp::BitwiseOrAgg);
  add(t, "BIT_XOR", build_from_arg_list, exp::BitwiseXorAgg);
  add(t, "VERSION", build_from_arg_list, exp::CurrentVersion);
  add(t, "DATE_TRUNC", build_timestamp_trunc);
  // DIV yields a numeric in Postgres, not an integer, so the integer division is wrapped in a cast
  // to DECIMAL to keep the result type.
  add(t, "DIV", [](Parser& p, const NodeClass*, Exprs& args) {
    Expr* div =
        p.make(exp::IntDiv, {{key::this_, arg_at(args, 0)}, {key::expression, arg_at(args, 1)}});
    Expr* decimal = p.make(exp::DataType, {{key::this_, Value::member(dtype::DECIMAL)}});
    return p.make(exp::Cast, {{key::this_, div}, {key::to, decimal}});
  });
  add(t, "GENERATE_SERIES", build_generate_series);
  // The flag stays on the node to say that bit 0 is counted from the most significant end.
  add(t, "GET_BIT", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::Getbit, {{key::this_, arg_at(args, 0)},
                                {key::expression, arg_at(args, 1)},
                                {key::zero_is_msb, true}});
  });
  add(t, "JSON_EXTRACT_PATH", build_json_path_call, exp::JSONExtract);
  add(t, "JSON_EXTRACT_PATH_TEXT", build_json_path_call, exp::JSONExtractScalar);
  add(t, "LENGTH", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::Length, {{key::this_, arg_at(args, 0)}, {key::encoding, arg_at(args, 1)}});
  });
  add(t, "MAKE_TIME", build_from_arg_list, exp::TimeFromParts);
  add(t, "MAKE_TIMESTAMP", build_from_arg_list, exp::TimestampFromParts);
  add(t, "NOW", build_from_arg_list, exp::CurrentTimestamp);
  add(t, "REGEXP_REPLACE", build_regexp_replace);
  add(t, "TO_CHAR", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_formatted_time(p, exp::TimeToStr, args);
  });
  add(t, "TO_DATE", [](Parser& p, const NodeClass*, Exprs& args) {
    return build_formatted_time(p, exp::StrToDate, args);
  });
  add(t, "TO_TIMESTAMP", build_to_timestamp);
  add(t, "UNNEST", build_from_arg_list, exp::Explode);
  add(t, "SHA256", build_sha2<256>);
  add(t, "SHA384", build_sha2<384>);
  add(t, "SHA512", build_sha2<512>);
  add(t, "LEVENSHTEIN_LESS_EQUAL", build_levenshtein_less_equal);
  // Keys and values stay together in one expressions list, unlike the JSONB form below, whose
  // arguments are assigned by position.
  add(t, "JSON_OBJECT_AGG", [](Parser& p, const NodeClass*, Exprs& args) {
    return p.make(exp::JSONObjectAgg, {{key::expressions, args}});
  });
  add(t, "JSONB_OBJECT_AGG", build_from_arg_list, exp::JSONBObjectAgg);
  // The two-argument form passes an array of thresholds, which would be taken for a lower bound if
  // assigned by position. The longer form with bounds and a bucket count goes by position.
  add(t, "WIDTH_BUCKET", [](Parser& p, const NodeClass*, Exprs& args) {
    if (args.size() == 2) {
      return p.make(exp::WidthBucket,
                    {{key::this_, arg_at(args, 0)}, {key::threshold, arg_at(args, 1)}});
    }
    return from_arg_list(p.arena(), exp::WidthBucket, args);
  });
  return t;
}

}  // namespace

// Membership is only a first hint: these words can also be parameter names, which
// parse_parameter_mode settles by looking further ahead.
const TokenSet& PostgresParser::arg_mode_tokens() {
  static const TokenSet tokens{TT::IN, TT::OUT, TT::INOUT, TT::VARIADIC};
  return tokens;
}

// The base tables have to be filled first, because the steps below erase, replace and extend what
// is already in t. Redshift's tables start from these entries too, so a change here reaches that
// dialect unless it overrides the entry.
void PostgresParser::build_tables(ParserTables& t) {
  Parser::build_tables(t);
  t.supports_omitted_interval_span_unit = true;
  t.json_arrows_require_json_type = true;

  t.property_parsers.erase("INPUT");
  // Handles a SET clause among the properties of a CREATE statement, as in CREATE FUNCTION ... SET
  // search_path = public, by wrapping what parse_set returns.
  t.property_parsers["SET"] = [](Parser& p, const PropertyArgs&) -> Parsed {
    return p.build(exp::SetConfigProperty, {{key::this_, self(p).parse_set()}});
  };

  // The jdbc mark keeps `?` distinct from `%s`, which gives a Placeholder with no fields.
  t.placeholder_parsers.set(TT::PLACEHOLDER, [](Parser& p) -> Expr* {
    return p.build(exp::Placeholder, {{key::jdbc, true}});
  });
  // The percent sign is tokenized as MOD, so where an operand is expected it opens a query
  // parameter instead of a modulo.
  t.placeholder_parsers.set(TT::MOD, [](Parser& p) { return self(p).parse_query_parameter(); });

  // The inherited functions are moved out, extended and put back, which avoids copying the table.
  t.functions = postgres_functions(std::move(t.functions));

  t.no_paren_function_parsers["VARIADIC"] = [](Parser& p) -> Expr* {
    return p.build(exp::Variadic, {{key::this_, self(p).parse_bitwise()}});
  };
  t.no_paren_functions.set(TT::LOCALTIME, exp::Localtime);
  t.no_paren_functions.set(TT::LOCALTIMESTAMP, exp::Localtimestamp);
  t.no_paren_functions.set(TT::CURRENT_CATALOG, exp::CurrentCatalog);
  t.no_paren_functions.set(TT::SESSION_USER, exp::SessionUser);
  t.no_paren_functions.set(TT::CURRENT_SCHEMA, exp::CurrentSchema);

  t.function_parsers["DATE_PART"] = [](Parser& p) { return self(p).parse_date_part(); };
  // The argument is read before the order to follow the token sequence. parse_lambda already takes
  // an ORDER BY inside the argument, so JSON_AGG(x ORDER BY y) holds an Order in this and leaves
  // order unset.
  t.function_parsers["JSON_AGG"] = [](Parser& p) -> Expr* {
    Expr* this_ = self(p).parse_lambda();
    return p.build(exp::JSONArrayAgg, {{key::this_, this_}, {key::order, self(p).parse_order()}});
  };
  t.function_parsers["JSONB_EXISTS"] = [](Parser& p) { return self(p).parse_jsonb_exists(); };

  t.bitwise.set(TT::HASH, exp::BitwiseXor);
  // Assigning replaces the whole exponent table, leaving the caret as its one operator. It groups
  // to the left: 2 ^ 3 ^ 2 is Pow(Pow(2, 3), 2), that is 64 and not 512.
  t.exponent = {{TT::CARET, exp::Pow}};

  t.range_parsers.set(TT::DAMP, [](Parser& p, Expr* this_) {
    return Parser::binary_range_parser(p, exp::ArrayOverlaps, this_);
  });
  // The operands change places: x @@ y stores y, the query, in this and x, the searched value, in
  // expressions.
  t.range_parsers.set(TT::DAT, [](Parser& p, Expr* this_) -> Expr* {
    Expr* against = self(p).parse_bitwise();
    return p.build(exp::MatchAgainst, {{key::this_, against}, {key::expressions, {this_}}});
  });

  // END closes a transaction here, so END WORK AND CHAIN gives Commit(chain=true).
  t.statement_parsers.set(TT::END, [](Parser& p) { return self(p).parse_commit_or_rollback(); });

  // `~` is RLIKE in Postgres (the binary regex match); alone before an operand it is NOT.
  t.unary_parsers.set(TT::RLIKE, [](Parser& p) -> Expr* {
    // The operand is read at unary level, so ~ binds tighter than the binary operators and may be
    // followed by another prefix operator.
    return p.build(exp::BitwiseNot, {{key::this_, self(p).parse_unary()}});
  });

  // The left operand arrives already built, so chains nest to the left: x -> 'a' ->> 0 is a scalar
  // extraction over a JSON extraction.
  t.column_operators.set(TT::ARROW, [](Parser& p, Expr* this_, Expr* path) {
    return build_arrow(p, exp::JSONExtract, this_, path);
  });
  t.column_operators.set(TT::DARROW, [](Parser& p, Expr* this_, Expr* path) {
    return build_arrow(p, exp::JSONExtractScalar, this_, path);
  });
}

// The builder is a template argument, so each parser class names its own tables. tables() returns
// this same reference, which callers share and cannot modify.
const ParserTables& PostgresParser::class_tables() {
  return kept_tables<ParserTables, &PostgresParser::build_tables>();
}

Expr* PostgresParser::to_interval(std::string_view text) {
  // The text is pasted without quotes, so 1 day is read as INTERVAL 1 day. IMMEDIATE makes a
  // syntax error such as '(1' throw at once.
  Expr* interval = parse_nested(exp::Expr, "INTERVAL " + std::string(text), ErrorLevel::IMMEDIATE);
  // Like the reference's assertion, a text that is no single interval fails the parse.
  if (interval == nullptr || !interval->is(exp::Interval)) {
    throw AssertionError("not an interval: '" + std::string(text) + "'");
  }
  return interval;
}

Expr* PostgresParser::parse_query_parameter() {
  Expr* this_ = nullptr;
  // The parenthesis is only peeked at, because parse_wrapped consumes both parentheses itself. For
  // a plain `%s` this_ stays null and the Placeholder is empty.
  if (match_token(TT::L_PAREN, false)) this_ = parse_wrapped([&] { return parse_id_var(); });
  match_text_seq("S");
  return build(exp::Placeholder, {{key::this_, this_}});
}

Expr* PostgresParser::parse_date_part() {
  Expr* part = parse_type();
  match_token(TT::COMMA);
  Expr* value = parse_bitwise();
  // DATE_PART('year', x) gives a literal and DATE_PART(month, x) a column; both become a Var by
  // name, so the two spellings yield the same Extract. Other kinds of part are kept as parsed.
  if (part != nullptr && (part->is(exp::Column) || part->is(exp::Literal))) {
    part = var(part->name());
  }
  return build(exp::Extract, {{key::this_, part}, {key::expression, value}});
}

// Returning null without consuming a token leaves the parser at the column list, so UNIQUE (a)
// goes on to read (a).
Expr* PostgresParser::parse_unique_key() { return nullptr; }

Expr* PostgresParser::parse_jsonb_exists() {
  Expr* this_ = parse_bitwise();
  // The key is converted to a JSON path, so 'a' is stored as root plus key a. Without a comma no
  // second operand is read and path stays null.
  Expr* path = match_token(TT::COMMA) ? to_json_path(parse_bitwise()) : nullptr;
  return build(exp::JSONBExists, {{key::this_, this_}, {key::path, path}});
}

std::optional<TokenType> PostgresParser::parse_parameter_mode() {
  // The mode word is only peeked at: the cursor must still be on it when this method returns,
  // because parse_function_parameter steps over it itself.
  if (!match_set(arg_mode_tokens(), false) || !present(next_token)) return std::nullopt;
  // Saved before the trial parses below, which move the cursor.
  TokenType mode = curr_token->token_type;

  // MODE TYPE: the word is the parameter's name ("out INT").
  Expr* builtin_type = try_parse(
      [&] {
        // In "out INT" this skips out and reads INT as a built-in type, so out is the name. In
        // "OUT x INT" it meets x, which is no built-in type, and the second trial decides.
        advance_cursor();
        return parse_types(false, false, false);
      },
      true);
  if (builtin_type != nullptr) return std::nullopt;

  // MODE NAME TYPE: the word is the mode ("OUT x INT"); the type may be user-defined.
  if (!tables_->id_var_tokens.contains(next_token->token_type)) return std::nullopt;
  Expr* any_type = try_parse(
      [&] {
        // Skips both the mode and the name to land on the type: for "OUT x INT" that is INT.
        advance_cursor(2);
        return parse_types(false, false, true);
      },
      true);
  if (any_type != nullptr) return mode;
  return std::nullopt;
}

Expr* PostgresParser::create_mode_constraint(TokenType param_mode) {
  // INOUT sets both input_ and output, while VARIADIC sets neither and has its own flag.
  return build(exp::InOutColumnConstraint,
               {{key::input_, param_mode == TT::IN || param_mode == TT::INOUT},
                {key::output, param_mode == TT::OUT || param_mode == TT::INOUT},
                {key::variadic, param_mode == TT::VARIADIC}});
}

Expr* PostgresParser::parse_function_parameter() {
  // The mode is settled before anything is consumed. Without one the cursor stays put, and a word
  // such as out is read as the name by parse_id_var.
  std::optional<TokenType> param_mode = parse_parameter_mode();
  if (param_mode) advance_cursor();

  Expr* param_name = parse_id_var();
  Expr* column_def = parse_column_def(param_name, false);

  if (param_mode && column_def != nullptr) {
    Expr* constraint = create_mode_constraint(*param_mode);
    // The list is rebuilt so that the mode comes first, ahead of the constraints that
    // parse_column_def found, which keep their order.
    Exprs constraints{constraint};
    for (Expr* c : column_def->arg(key::constraints).list()) constraints.push_back(c);
    column_def->set(key::constraints, constraints);
  }
  return column_def;
}

Expr* PostgresParser::parse_generated_as_identity() {
  Expr* this_ = Parser::parse_generated_as_identity();
  // STORED follows the parenthesized expression, so it can be tested only after the base rule has
  // run. GENERATED ALWAYS AS (b + 1) STORED then keeps just b + 1, in a computed column; without
  // STORED the base result is returned as it is.
  if (match_text_seq("STORED")) {
    this_ = build(exp::ComputedColumnConstraint, {{key::this_, this_->expression()}});
  }
  return this_;
}

Expr* PostgresParser::parse_user_defined_type(Expr* identifier) {
  Expr* udt_type = identifier;
  // Qualified names nest to the left: sch.udt becomes Dot(sch, udt), and a third part would wrap
  // that Dot. A bare name skips the loop and is used directly as the kind.
  while (match_token(TT::DOT)) {
    Expr* part = parse_id_var();
    if (part != nullptr) {
      udt_type = make(exp::Dot, {{key::this_, udt_type}, {key::expression, part}});
    }
  }
  return make(exp::DataType,
              {{key::this_, Value::member(dtype::USERDEFINED)}, {key::kind, udt_type}});
}

}  // namespace sqlkit
