// Data types: type keywords with sizes, nested and struct types in both bracket styles, enums,
// INTERVAL types, UNSIGNED, array suffixes, user-defined types, and DataType.from_str.
#include <string>
#include <utility>
#include <vector>

#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tokens/errors.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// Column.to_dot(): a dotted column as a Dot chain of its parts (a single part alone).
Expr* column_to_dot(Arena& arena, Expr* column) {
  // Parts run from the outermost qualifier inwards, so a.b.c gives a, b, c whichever leading args
  // are unset. Each part is copied into the arena, which leaves the source column's own children
  // in place.
  Exprs parts;
  for (ArgKey k : {key::catalog, key::db, key::table, key::this_}) {
    if (Expr* part = column->arg(k).node()) parts.push_back(part->copy(arena));
  }
  // A lone part has nothing to join, so col stays a bare identifier and does not become a Dot.
  if (parts.size() == 1) return parts[0];
  return Dot::build(arena, parts);
}

}  // namespace

// Reads one type at the current position; null means no type was read. check_func keeps a
// parenthesised type only when a string follows, schema lets any bracket contents count as an
// array size, allow_identifiers lets a name stand for a type, and with_collation accepts a
// trailing COLLATE. Element types come from recursive calls, and the array suffixes are wrapped on
// last.
Expr* Parser::parse_types(bool check_func, bool schema, bool allow_identifiers,
                          bool with_collation) {
  const NestingGuard nesting(*this);
  const ParserTables& t = *tables_;
  // The position before the type keyword. Failed branches go back here so that the caller can read
  // the same tokens as something else.
  int64_t index = token_index;
  Expr* this_ = nullptr;
  std::optional<TokenType> type_token;

  if (match_set(t.type_tokens)) {
    type_token = prev_token->token_type;
  } else {
    static const TokenSet var_only{TT::VAR};
    Expr* identifier = allow_identifiers ? parse_id_var(false, &var_only) : nullptr;
    if (identifier == nullptr || !identifier->is(exp::Identifier)) return nullptr;
    std::string name(identifier->name());
    std::vector<Token> tokens;
    try {
      // The identifier's text is tokenized again, so a name that spells a type keyword is handled
      // as that keyword. Text that does not tokenize leaves the list empty and can still become a
      // user-defined type.
      tokens = tokenizer().tokenize(name);
    } catch (const TokenError&) {
      tokens.clear();
    }
    if (!tokens.empty()) type_token = tokens[0].token_type;
    if (!tokens.empty() && t.type_tokens.contains(tokens[0].token_type)) {
      // Several tokens, such as decimal(10, 2) inside one identifier, need a full parse of their
      // own. A single keyword carries on below, where a size or suffix in the outer tokens can
      // still follow it.
      if (tokens.size() > 1) return data_type_from_str(name);
    } else if (dialect().supports_user_defined_types) {
      this_ = parse_user_defined_type(identifier);
    } else {
      // Hands back the one identifier token consumed above.
      retreat_to(token_index - 1);
      return nullptr;
    }
  }

  if (type_token == TT::PSEUDO_TYPE || type_token == TT::OBJECT_IDENTIFIER) {
    std::string name = upper(prev_token->text);
    const NodeClass* cls = type_token == TT::PSEUDO_TYPE ? exp::PseudoType : exp::ObjectIdentifier;
    return build(cls, {{key::this_, name}});
  }

  // Elements inherit this call's flags apart from collation: the angle-bracket form passes true,
  // the parenthesised form false.
  auto nested_types = [&](bool collation) {
    return parse_csv([&] { return parse_types(check_func, schema, allow_identifiers, collation); });
  };

  // Materialize's MAP[key => value]
  if (type_token == TT::MAP && match_token(TT::L_BRACKET)) {
    Expr* key_type = parse_types(check_func, schema, allow_identifiers);
    if (!match_token(TT::FARROW)) {
      // Rewinds past MAP itself, not just the bracket, so the whole expression is offered to the
      // caller again.
      retreat_to(index);
      return nullptr;
    }
    Expr* value_type = parse_types(check_func, schema, allow_identifiers);
    if (!match_token(TT::R_BRACKET)) {
      retreat_to(index);
      return nullptr;
    }
    Exprs pair{key_type, value_type};
    return make(exp::DataType,
                {{key::this_, dtype::MAP}, {key::expressions, pair}, {key::nested, true}});
  }

  // type_token is empty when a user-defined name did not tokenize, so each lookup tests it before
  // dereferencing.
  bool nested = type_token && t.nested_type_tokens.contains(*type_token);
  bool is_struct = type_token && t.struct_type_tokens.contains(*type_token);
  bool is_aggregate = type_token && t.aggregate_type_tokens.contains(*type_token);
  // Unset means no list was written, which differs from a list that was written but is empty.
  std::optional<Exprs> expressions;
  // Set once a parenthesised list has been read, because NAME(...) could equally be a function
  // call.
  bool maybe_func = false;

  if (match_token(TT::L_PAREN)) {
    if (is_struct) {
      expressions = parse_csv([&] { return parse_struct_types(true); });
    } else if (nested) {
      expressions = nested_types(false);
      if (type_token == TT::NULLABLE && expressions->size() == 1) {
        Expr* inner = (*expressions)[0];
        // NULLABLE(INT) yields the INT type itself with its nullable flag set, not a wrapper
        // around it.
        inner->set(key::nullable, true);
        match_r_paren();
        return inner;
      }
    } else if (type_token && t.enum_type_tokens.contains(*type_token)) {
      expressions = parse_csv([&] { return parse_equality(); });
    } else if (type_token == TT::JSON) {
      // ClickHouse: JSON(col Type, SKIP col, param = value)
      expressions = parse_csv([&] { return parse_json_type_arg(); });
    } else if (is_aggregate) {
      static const TokenSet name_tokens{TT::VAR, TT::ANY};
      // The first argument names an aggregate, with or without its own parameters; the arguments
      // after the comma are types. ANY is listed beside VAR because it has its own token type.
      Expr* func_or_ident = parse_function(nullptr, true);
      if (func_or_ident == nullptr) func_or_ident = parse_id_var(false, &name_tokens);
      if (func_or_ident == nullptr) return nullptr;
      expressions = Exprs{func_or_ident};
      if (match_token(TT::COMMA)) {
        for (Expr* e : nested_types(false)) expressions->push_back(e);
      }
    } else {
      expressions = parse_csv([&] { return parse_type_size(); });
      // Snowflake's VECTOR(type, size)
      if (type_token == TT::VECTOR && expressions->size() == 2) {
        expressions = parse_vector_expressions(*expressions);
      }
    }

    if (!match_token(TT::R_PAREN)) {
      retreat_to(index);
      return nullptr;
    }
    maybe_func = true;
  }

  std::optional<Exprs> values;
  // Only nested types take angle brackets. After any other type, as in INT < 5, the sign is left
  // for the caller.
  if (nested && match_token(TT::LT)) {
    if (is_struct) {
      expressions = parse_csv([&] { return parse_struct_types(true); });
    } else {
      expressions = nested_types(true);
    }
    if (!match_token(TT::GT)) raise_error("Expecting >");

    static const TokenSet openers{TT::L_BRACKET, TT::L_PAREN};
    static const TokenSet closers{TT::R_BRACKET, TT::R_PAREN};
    // Brackets straight after the closing > hold inline values: ARRAY<INT>[1, 2] is a typed
    // constructor and ends up as a Cast.
    if (match_set(openers)) {
      values = parse_csv([&] { return parse_disjunction(); });
      if (values->empty() && is_struct) {
        values.reset();
        // Empty brackets after a struct are not a constructor. Stepping back onto the opener lets
        // STRUCT<a INT>[] reach the suffix loop below and become an array of structs.
        retreat_to(token_index - 1);
      } else {
        match_set(closers);
      }
    }
  }

  Value expressions_value = expressions ? Value::list_in(arena(), *expressions) : Value();
  if (type_token && t.timestamps.contains(*type_token)) {
    if (match_text_seq({"WITH", "TIME", "ZONE"})) {
      // A time zone clause cannot follow a function call, so the check for a trailing string is
      // dropped.
      maybe_func = false;
      std::string_view tz_type = t.times.contains(*type_token) ? dtype::TIMETZ : dtype::TIMESTAMPTZ;
      this_ = make(exp::DataType, {{key::this_, tz_type}, {key::expressions, expressions_value}});
    } else if (match_text_seq({"WITH", "LOCAL", "TIME", "ZONE"})) {
      maybe_func = false;
      this_ = make(exp::DataType,
                   {{key::this_, dtype::TIMESTAMPLTZ}, {key::expressions, expressions_value}});
    } else if (match_text_seq({"WITHOUT", "TIME", "ZONE"})) {
      // this_ stays null here, so the plain type is built further down from its own token.
      maybe_func = false;
    }
  } else if (type_token == TT::INTERVAL) {
    // The next word is taken as a unit only if the dialect knows it; otherwise it stays unread and
    // the type is a bare INTERVAL.
    if (present(curr_token) && dialect().valid_interval_units.contains(upper(curr_token->text))) {
      Expr* unit = parse_var(false, nullptr, true);
      if (match_text_seq("TO")) {
        // INTERVAL DAY TO SECOND keeps both ends in one span node.
        unit = make(exp::IntervalSpan,
                    {{key::this_, unit}, {key::expression, parse_var(false, nullptr, true)}});
      }
      this_ = build(exp::DataType, {{key::this_, build(exp::Interval, {{key::unit, unit}})}});
    } else {
      this_ = build(exp::DataType, {{key::this_, dtype::INTERVAL}});
    }
  } else if (type_token == TT::VOID) {
    this_ = make(exp::DataType, {{key::this_, dtype::NULL_}});
  }

  if (maybe_func && check_func) {
    int64_t index2 = token_index;
    // With check_func, DATE(x) alone is given back as a possible function call, while a type
    // followed by a string literal stands. The string is only looked at: the position is restored
    // for the caller to read it.
    if (parse_string() == nullptr) {
      retreat_to(index);
      return nullptr;
    }
    retreat_to(index2);
  }

  // Time zone, INTERVAL, VOID and user-defined types have set this_ already; everything else is
  // named after its token here.
  if (this_ == nullptr) {
    if (match_text_seq("UNSIGNED")) {
      if (!t.signed_to_unsigned_type_token.contains(*type_token)) {
        raise_error("Cannot convert " + std::string(to_string(*type_token)) + " to unsigned.");
      } else {
        type_token = t.signed_to_unsigned_type_token.get(*type_token);
      }
    }

    // Presto's NULLABLE without parentheses may be a column.
    if (type_token == TT::NULLABLE && (!expressions || expressions->empty())) {
      retreat_to(index);
      return nullptr;
    }

    this_ = make(exp::DataType, {{key::this_, to_string(*type_token)},
                                 {key::expressions, expressions_value},
                                 {key::nested, nested}});

    // Empty arrays and structs are allowed.
    if (values) {
      Expr* constructor = make(is_struct ? exp::Struct : exp::Array, {{key::expressions, *values}});
      // The type just built becomes the cast target, so ARRAY<INT>[1, 2] reads as CAST(ARRAY(1, 2)
      // AS ARRAY<INT>).
      this_ = make(exp::Cast, {{key::this_, constructor}, {key::to, this_}});
    }
  } else if (expressions && !expressions->empty()) {
    // Attaches a parenthesised list to a type built earlier, such as the sizes of a user-defined
    // type.
    this_->set(key::expressions, *expressions);
  }

  // Materialize's INT LIST
  while (match_token(TT::LIST)) {
    Exprs inner{this_};
    this_ = make(exp::DataType,
                 {{key::this_, dtype::LIST}, {key::expressions, inner}, {key::nested, true}});
  }

  // From here a rewind must keep the base type, so the mark moves to just after it.
  index = token_index;
  // Postgres: INT ARRAY[3] means INT[3].
  bool matched_array = match_token(TT::ARRAY);

  while (present(curr_token)) {
    // Taken before the bracket is matched, since matching moves prev_token. It tells ARRAY[1] from
    // INT[1].
    TokenType datatype_token = prev_token->token_type;
    bool matched_l_bracket = match_token(TT::L_BRACKET);

    // ARRAY[]::INT[] casts an empty array; it is no fixed-size array type.
    if ((!matched_l_bracket && !matched_array) ||
        (datatype_token == TT::ARRAY && match_token(TT::R_BRACKET))) {
      break;
    }

    matched_array = false;
    Exprs bracket_values = parse_csv([&] { return parse_disjunction(); });
    // Outside a schema, INT[3] is a type only if the dialect has fixed-size arrays and ] follows
    // the values. If not, the brackets are left for the caller, perhaps as a subscript. The ] is
    // only tested here and is consumed at the end of the pass.
    if (!bracket_values.empty() && !schema &&
        (!dialect().supports_fixed_size_arrays || datatype_token == TT::ARRAY ||
         !match_token(TT::R_BRACKET, false))) {
      // DuckDB's ARRAY[1] is an array value, while INT[x][y] is a fixed-size array type.
      retreat_to(index);
      break;
    }

    Exprs inner{this_};
    // Each pass wraps the previous result, so INT[3][4] becomes an array with value 4 around an
    // array with value 3 around INT. INT[] leaves values null.
    this_ = make(exp::DataType,
                 {{key::this_, dtype::ARRAY},
                  {key::expressions, inner},
                  {key::values, bracket_values.empty() ? Value() : ValueRef(bracket_values)},
                  {key::nested, true}});
    match_token(TT::R_BRACKET);
  }

  Arg type_name = this_->arg(key::this_);
  // The lookup uses the outermost type, so INT[] is found under ARRAY and not INT. A type whose
  // this is a node, such as INTERVAL DAY, has no name to look up.
  if (!t.type_converters.empty() && type_name.is_member()) {
    auto it = t.type_converters.find(std::string(type_name.text()));
    if (it != t.type_converters.end()) this_ = it->second(*this, this_);
  }

  if (with_collation && this_->is(exp::DataType) && match_token(TT::COLLATE)) {
    Expr* collate = parse_identifier();
    if (collate == nullptr) collate = parse_column();
    this_->set(key::collate, collate);
  }

  return this_;
}

Expr* Parser::parse_type_size() {
  Expr* this_ = parse_type();
  if (this_ == nullptr) return nullptr;
  // An unqualified word such as max in VARCHAR(max) parses as a column; it is turned into an
  // upper-case variable, MAX. The trailing word in VARCHAR(10 CHAR) goes into expression.
  if (this_->is(exp::Column) && this_->arg(key::table).is_null()) {
    this_ = var(upper(this_->name()));
  }
  return build(exp::DataTypeParam, {{key::this_, this_}, {key::expression, parse_var(true)}});
}

Expr* Parser::parse_user_defined_type(Expr* identifier) {
  std::string type_name(identifier->name());
  // Joins a qualified name into one string, so myschema.mytype is passed on whole. The true flag
  // makes an unparsable name a USERDEFINED type rather than an error.
  while (match_token(TT::DOT)) {
    type_name += ".";
    type_name += advance_any() != nullptr ? prev_token->text : std::string("None");
  }
  return data_type_from_str(type_name, true);
}

Expr* Parser::parse_json_type_arg() {
  // SKIP col or SKIP REGEXP 'pattern'
  if (match_text_seq("SKIP")) {
    bool regexp = match_token(TT::RLIKE);
    Expr* arg = parse_column();
    // Only a column is flattened to a Dot chain; a REGEXP pattern is a literal and stays as it is.
    if (arg != nullptr && arg->is(exp::Column)) arg = column_to_dot(arena(), arg);
    return build(exp::SkipJSONColumn, {{key::regexp, regexp}, {key::expression, arg}});
  }

  Expr* param_or_col = parse_column();
  if (param_or_col == nullptr || !param_or_col->is(exp::Column)) return nullptr;

  // A parameter: name = value
  int parts = 0;
  for (ArgKey k : {key::catalog, key::db, key::table, key::this_}) {
    parts += param_or_col->arg(k).node() != nullptr ? 1 : 0;
  }
  // A parameter name has one part. A dotted path such as a.b has two, so it is always read as a
  // column hint.
  if (parts == 1 && match_token(TT::EQ)) {
    std::string param(param_or_col->name());
    Expr* value = parse_primary();
    return build(exp::EQ, {{key::this_, var(param)}, {key::expression, value}});
  }

  // A column type hint: name Type
  Expr* col = column_to_dot(arena(), param_or_col);
  Expr* kind = parse_types(false, false, false);
  return build(exp::ColumnDef, {{key::this_, col}, {key::kind, kind}});
}

Exprs Parser::parse_vector_expressions(Exprs expressions) {
  // VECTOR(FLOAT, 256) has its first entry re-read as a type, while the second stays a size
  // parameter.
  expressions[0] = data_type_from_str(expressions[0]->name());
  return expressions;
}

Expr* Parser::parse_struct_types(bool type_required) {
  const ParserTables& t = *tables_;
  int64_t index = token_index;
  Expr* this_;
  if (present(curr_token) && present(next_token) &&
      t.type_tokens.contains(curr_token->token_type) &&
      t.type_tokens.contains(next_token->token_type)) {
    // STRUCT<list ARRAY<...>>: the field name is a type keyword too.
    this_ = parse_id_var();
  } else {
    // Tries a type first, since a field may be unnamed as in STRUCT<INT>, and falls back to a
    // field name.
    this_ = parse_type(false, true);
    if (this_ == nullptr) this_ = parse_id_var();
  }

  match_token(TT::COLON);

  // A name with no type after it, as in STRUCT<mytype>, must itself be the type, so it is read
  // again from the start. In STRUCT<a INT> the next token is a type keyword, so a stays the field
  // name.
  if (type_required && (this_ == nullptr || !this_->is(exp::DataType)) &&
      !match_set(t.type_tokens, false)) {
    retreat_to(index);
    return parse_types();
  }
  return parse_column_def(this_);
}

Expr* Parser::data_type_from_str(std::string_view text, bool udt) {
  if (upper(text) == "UNKNOWN") return make(exp::DataType, {{key::this_, dtype::UNKNOWN}});

  // A parse of its own at IGNORE in this arena, as the reference's parse_one(into=DataType);
  // the state of the parse under way is put back afterwards.
  std::string sql(text);
  // Tokenizing comes before any parser state is changed, so an exception here needs no restore.
  std::vector<Token> raw_tokens = tokenizer().tokenize(sql);
  size_t length = 0;
  while (length < raw_tokens.size() && raw_tokens[length].token_type != TT::SEMICOLON) ++length;
  // The chunk is a view into raw_tokens, and sql_ will view sql; both locals must outlive the
  // nested parse. Text after the first semicolon is ignored.
  std::vector<std::span<const Token>> chunks{std::span<const Token>(raw_tokens.data(), length)};

  std::span<const Token> saved_tokens = token_list;
  int64_t saved_size = tokens_size;
  int64_t saved_index = token_index;
  const Token* saved_curr = curr_token;
  const Token* saved_next = next_token;
  const Token* saved_prev = prev_token;
  const std::vector<std::string>* saved_prev_comments = prev_comments_;
  size_t saved_chunk_index = chunk_index;
  ErrorLevel saved_level = error_level_;
  int saved_max_nodes = max_nodes_;
  std::string_view saved_sql = sql_;
  std::vector<ParseError> saved_errors;
  // errors_ starts empty for the nested parse. Swapping back in restore returns the outer errors
  // and discards the nested ones.
  std::swap(saved_errors, errors_);
  TokenStream* saved_stream = std::exchange(stream_, nullptr);
  std::swap(chunks, token_chunks);
  chunk_index = 0;
  error_level_ = ErrorLevel::IGNORE;
  max_nodes_ = -1;
  sql_ = sql;

  Expr* data_type = nullptr;
  // Runs on both the normal and the throwing path. Any parser field that the nested parse changes
  // must be saved above and put back here, or the outer parse resumes in the wrong place.
  auto restore = [&] {
    stream_ = saved_stream;
    std::swap(chunks, token_chunks);
    std::swap(saved_errors, errors_);
    token_list = saved_tokens;
    tokens_size = saved_size;
    token_index = saved_index;
    curr_token = saved_curr;
    next_token = saved_next;
    prev_token = saved_prev;
    prev_comments_ = saved_prev_comments;
    chunk_index = saved_chunk_index;
    error_level_ = saved_level;
    max_nodes_ = saved_max_nodes;
    sql_ = saved_sql;
  };
  try {
    // Needs the swapped-in chunk list and the zeroed chunk_index set above.
    advance_chunk();
    data_type = tables_->expression_parsers.at(exp::DataType)(*this);
  } catch (...) {
    restore();
    throw;
  }
  restore();

  if (data_type != nullptr) return data_type;
  // The full text is kept in kind, so the user-defined name can be written out again.
  if (udt) return make(exp::DataType, {{key::this_, dtype::USERDEFINED}, {key::kind, sql}});
  throw ParseError("No expression was parsed from '" + sql + "'");
}

}  // namespace sqlkit
