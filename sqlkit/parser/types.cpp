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
  Exprs parts;
  for (ArgKey k : {key::catalog, key::db, key::table, key::this_}) {
    if (Expr* part = column->arg(k).node()) parts.push_back(part->copy(arena));
  }
  if (parts.size() == 1) return parts[0];
  return Dot::build(arena, parts);
}

}  // namespace

Expr* Parser::_parse_types(bool check_func, bool schema, bool allow_identifiers,
                           bool with_collation) {
  const NestingGuard nesting(*this);
  const ParserTables& t = *tables_;
  int64_t index = _index;
  Expr* this_ = nullptr;
  std::optional<TokenType> type_token;

  if (_match_set(t.type_tokens)) {
    type_token = _prev->token_type;
  } else {
    static const TokenSet var_only{TT::VAR};
    Expr* identifier = allow_identifiers ? _parse_id_var(false, &var_only) : nullptr;
    if (identifier == nullptr || !identifier->is(exp::Identifier)) return nullptr;
    std::string name(identifier->name());
    std::vector<Token> tokens;
    try {
      tokens = tokenizer().tokenize(name);
    } catch (const TokenError&) {
      tokens.clear();
    }
    if (!tokens.empty()) type_token = tokens[0].token_type;
    if (!tokens.empty() && t.type_tokens.contains(tokens[0].token_type)) {
      if (tokens.size() > 1) return _data_type_from_str(name);
    } else if (dialect().supports_user_defined_types) {
      this_ = _parse_user_defined_type(identifier);
    } else {
      _retreat(_index - 1);
      return nullptr;
    }
  }

  if (type_token == TT::PSEUDO_TYPE || type_token == TT::OBJECT_IDENTIFIER) {
    std::string name = upper(_prev->text);
    const NodeClass* cls = type_token == TT::PSEUDO_TYPE ? exp::PseudoType : exp::ObjectIdentifier;
    return build(cls, {{key::this_, name}});
  }

  auto nested_types = [&](bool collation) {
    return _parse_csv(
        [&] { return _parse_types(check_func, schema, allow_identifiers, collation); });
  };

  // Materialize's MAP[key => value]
  if (type_token == TT::MAP && _match(TT::L_BRACKET)) {
    Expr* key_type = _parse_types(check_func, schema, allow_identifiers);
    if (!_match(TT::FARROW)) {
      _retreat(index);
      return nullptr;
    }
    Expr* value_type = _parse_types(check_func, schema, allow_identifiers);
    if (!_match(TT::R_BRACKET)) {
      _retreat(index);
      return nullptr;
    }
    Exprs pair{key_type, value_type};
    return make(exp::DataType,
                {{key::this_, dtype::MAP}, {key::expressions, pair}, {key::nested, true}});
  }

  bool nested = type_token && t.nested_type_tokens.contains(*type_token);
  bool is_struct = type_token && t.struct_type_tokens.contains(*type_token);
  bool is_aggregate = type_token && t.aggregate_type_tokens.contains(*type_token);
  std::optional<Exprs> expressions;
  bool maybe_func = false;

  if (_match(TT::L_PAREN)) {
    if (is_struct) {
      expressions = _parse_csv([&] { return _parse_struct_types(true); });
    } else if (nested) {
      expressions = nested_types(false);
      if (type_token == TT::NULLABLE && expressions->size() == 1) {
        Expr* inner = (*expressions)[0];
        inner->set(key::nullable, true);
        _match_r_paren();
        return inner;
      }
    } else if (type_token && t.enum_type_tokens.contains(*type_token)) {
      expressions = _parse_csv([&] { return _parse_equality(); });
    } else if (type_token == TT::JSON) {
      // ClickHouse: JSON(col Type, SKIP col, param = value)
      expressions = _parse_csv([&] { return _parse_json_type_arg(); });
    } else if (is_aggregate) {
      static const TokenSet name_tokens{TT::VAR, TT::ANY};
      Expr* func_or_ident = _parse_function(nullptr, true);
      if (func_or_ident == nullptr) func_or_ident = _parse_id_var(false, &name_tokens);
      if (func_or_ident == nullptr) return nullptr;
      expressions = Exprs{func_or_ident};
      if (_match(TT::COMMA)) {
        for (Expr* e : nested_types(false)) expressions->push_back(e);
      }
    } else {
      expressions = _parse_csv([&] { return _parse_type_size(); });
      // Snowflake's VECTOR(type, size)
      if (type_token == TT::VECTOR && expressions->size() == 2) {
        expressions = _parse_vector_expressions(*expressions);
      }
    }

    if (!_match(TT::R_PAREN)) {
      _retreat(index);
      return nullptr;
    }
    maybe_func = true;
  }

  std::optional<Exprs> values;
  if (nested && _match(TT::LT)) {
    if (is_struct) {
      expressions = _parse_csv([&] { return _parse_struct_types(true); });
    } else {
      expressions = nested_types(true);
    }
    if (!_match(TT::GT)) raise_error("Expecting >");

    static const TokenSet openers{TT::L_BRACKET, TT::L_PAREN};
    static const TokenSet closers{TT::R_BRACKET, TT::R_PAREN};
    if (_match_set(openers)) {
      values = _parse_csv([&] { return _parse_disjunction(); });
      if (values->empty() && is_struct) {
        values.reset();
        _retreat(_index - 1);
      } else {
        _match_set(closers);
      }
    }
  }

  Value expressions_value = expressions ? Value::list_in(arena(), *expressions) : Value();
  if (type_token && t.timestamps.contains(*type_token)) {
    if (_match_text_seq({"WITH", "TIME", "ZONE"})) {
      maybe_func = false;
      std::string_view tz_type = t.times.contains(*type_token) ? dtype::TIMETZ : dtype::TIMESTAMPTZ;
      this_ = make(exp::DataType, {{key::this_, tz_type}, {key::expressions, expressions_value}});
    } else if (_match_text_seq({"WITH", "LOCAL", "TIME", "ZONE"})) {
      maybe_func = false;
      this_ = make(exp::DataType,
                   {{key::this_, dtype::TIMESTAMPLTZ}, {key::expressions, expressions_value}});
    } else if (_match_text_seq({"WITHOUT", "TIME", "ZONE"})) {
      maybe_func = false;
    }
  } else if (type_token == TT::INTERVAL) {
    if (present(_curr) && dialect().valid_interval_units.contains(upper(_curr->text))) {
      Expr* unit = _parse_var(false, nullptr, true);
      if (_match_text_seq("TO")) {
        unit = make(exp::IntervalSpan,
                    {{key::this_, unit}, {key::expression, _parse_var(false, nullptr, true)}});
      }
      this_ = build(exp::DataType, {{key::this_, build(exp::Interval, {{key::unit, unit}})}});
    } else {
      this_ = build(exp::DataType, {{key::this_, dtype::INTERVAL}});
    }
  } else if (type_token == TT::VOID) {
    this_ = make(exp::DataType, {{key::this_, dtype::NULL_}});
  }

  if (maybe_func && check_func) {
    int64_t index2 = _index;
    if (_parse_string() == nullptr) {
      _retreat(index);
      return nullptr;
    }
    _retreat(index2);
  }

  if (this_ == nullptr) {
    if (_match_text_seq("UNSIGNED")) {
      if (!t.signed_to_unsigned_type_token.contains(*type_token)) {
        raise_error("Cannot convert " + std::string(to_string(*type_token)) + " to unsigned.");
      } else {
        type_token = t.signed_to_unsigned_type_token.get(*type_token);
      }
    }

    // Presto's NULLABLE without parentheses may be a column.
    if (type_token == TT::NULLABLE && (!expressions || expressions->empty())) {
      _retreat(index);
      return nullptr;
    }

    this_ = make(exp::DataType, {{key::this_, to_string(*type_token)},
                                 {key::expressions, expressions_value},
                                 {key::nested, nested}});

    // Empty arrays and structs are allowed.
    if (values) {
      Expr* constructor = make(is_struct ? exp::Struct : exp::Array, {{key::expressions, *values}});
      this_ = make(exp::Cast, {{key::this_, constructor}, {key::to, this_}});
    }
  } else if (expressions && !expressions->empty()) {
    this_->set(key::expressions, *expressions);
  }

  // Materialize's INT LIST
  while (_match(TT::LIST)) {
    Exprs inner{this_};
    this_ = make(exp::DataType,
                 {{key::this_, dtype::LIST}, {key::expressions, inner}, {key::nested, true}});
  }

  index = _index;
  // Postgres: INT ARRAY[3] means INT[3].
  bool matched_array = _match(TT::ARRAY);

  while (present(_curr)) {
    TokenType datatype_token = _prev->token_type;
    bool matched_l_bracket = _match(TT::L_BRACKET);

    // ARRAY[]::INT[] casts an empty array; it is no fixed-size array type.
    if ((!matched_l_bracket && !matched_array) ||
        (datatype_token == TT::ARRAY && _match(TT::R_BRACKET))) {
      break;
    }

    matched_array = false;
    Exprs bracket_values = _parse_csv([&] { return _parse_disjunction(); });
    if (!bracket_values.empty() && !schema &&
        (!dialect().supports_fixed_size_arrays || datatype_token == TT::ARRAY ||
         !_match(TT::R_BRACKET, false))) {
      // DuckDB's ARRAY[1] is an array value, while INT[x][y] is a fixed-size array type.
      _retreat(index);
      break;
    }

    Exprs inner{this_};
    this_ = make(exp::DataType,
                 {{key::this_, dtype::ARRAY},
                  {key::expressions, inner},
                  {key::values, bracket_values.empty() ? Value() : ValueRef(bracket_values)},
                  {key::nested, true}});
    _match(TT::R_BRACKET);
  }

  Arg type_name = this_->arg(key::this_);
  if (!t.type_converters.empty() && type_name.is_member()) {
    auto it = t.type_converters.find(std::string(type_name.text()));
    if (it != t.type_converters.end()) this_ = it->second(*this, this_);
  }

  if (with_collation && this_->is(exp::DataType) && _match(TT::COLLATE)) {
    Expr* collate = _parse_identifier();
    if (collate == nullptr) collate = _parse_column();
    this_->set(key::collate, collate);
  }

  return this_;
}

Expr* Parser::_parse_type_size() {
  Expr* this_ = _parse_type();
  if (this_ == nullptr) return nullptr;
  if (this_->is(exp::Column) && this_->arg(key::table).is_null()) {
    this_ = var(upper(this_->name()));
  }
  return build(exp::DataTypeParam, {{key::this_, this_}, {key::expression, _parse_var(true)}});
}

Expr* Parser::_parse_user_defined_type(Expr* identifier) {
  std::string type_name(identifier->name());
  while (_match(TT::DOT)) {
    type_name += ".";
    type_name += _advance_any() != nullptr ? _prev->text : std::string("None");
  }
  return _data_type_from_str(type_name, true);
}

Expr* Parser::_parse_json_type_arg() {
  // SKIP col or SKIP REGEXP 'pattern'
  if (_match_text_seq("SKIP")) {
    bool regexp = _match(TT::RLIKE);
    Expr* arg = _parse_column();
    if (arg != nullptr && arg->is(exp::Column)) arg = column_to_dot(arena(), arg);
    return build(exp::SkipJSONColumn, {{key::regexp, regexp}, {key::expression, arg}});
  }

  Expr* param_or_col = _parse_column();
  if (param_or_col == nullptr || !param_or_col->is(exp::Column)) return nullptr;

  // A parameter: name = value
  int parts = 0;
  for (ArgKey k : {key::catalog, key::db, key::table, key::this_}) {
    parts += param_or_col->arg(k).node() != nullptr ? 1 : 0;
  }
  if (parts == 1 && _match(TT::EQ)) {
    std::string param(param_or_col->name());
    Expr* value = _parse_primary();
    return build(exp::EQ, {{key::this_, var(param)}, {key::expression, value}});
  }

  // A column type hint: name Type
  Expr* col = column_to_dot(arena(), param_or_col);
  Expr* kind = _parse_types(false, false, false);
  return build(exp::ColumnDef, {{key::this_, col}, {key::kind, kind}});
}

Exprs Parser::_parse_vector_expressions(Exprs expressions) {
  expressions[0] = _data_type_from_str(expressions[0]->name());
  return expressions;
}

Expr* Parser::_parse_struct_types(bool type_required) {
  const ParserTables& t = *tables_;
  int64_t index = _index;
  Expr* this_;
  if (present(_curr) && present(_next) && t.type_tokens.contains(_curr->token_type) &&
      t.type_tokens.contains(_next->token_type)) {
    // STRUCT<list ARRAY<...>>: the field name is a type keyword too.
    this_ = _parse_id_var();
  } else {
    this_ = _parse_type(false, true);
    if (this_ == nullptr) this_ = _parse_id_var();
  }

  _match(TT::COLON);

  if (type_required && (this_ == nullptr || !this_->is(exp::DataType)) &&
      !_match_set(t.type_tokens, false)) {
    _retreat(index);
    return _parse_types();
  }
  return _parse_column_def(this_);
}

Expr* Parser::_data_type_from_str(std::string_view text, bool udt) {
  if (upper(text) == "UNKNOWN") return make(exp::DataType, {{key::this_, dtype::UNKNOWN}});

  // A parse of its own at IGNORE in this arena, as the reference's parse_one(into=DataType);
  // the state of the parse under way is put back afterwards.
  std::string sql(text);
  std::vector<Token> raw_tokens = tokenizer().tokenize(sql);
  size_t length = 0;
  while (length < raw_tokens.size() && raw_tokens[length].token_type != TT::SEMICOLON) ++length;
  std::vector<std::span<const Token>> chunks{std::span<const Token>(raw_tokens.data(), length)};

  std::span<const Token> saved_tokens = _tokens;
  int64_t saved_size = _tokens_size;
  int64_t saved_index = _index;
  const Token* saved_curr = _curr;
  const Token* saved_next = _next;
  const Token* saved_prev = _prev;
  const std::vector<std::string>* saved_prev_comments = prev_comments_;
  size_t saved_chunk_index = _chunk_index;
  ErrorLevel saved_level = error_level_;
  int saved_max_nodes = max_nodes_;
  std::string_view saved_sql = sql_;
  std::vector<ParseError> saved_errors;
  std::swap(saved_errors, errors_);
  TokenStream* saved_stream = std::exchange(stream_, nullptr);
  std::swap(chunks, _chunks);
  _chunk_index = 0;
  error_level_ = ErrorLevel::IGNORE;
  max_nodes_ = -1;
  sql_ = sql;

  Expr* data_type = nullptr;
  auto restore = [&] {
    stream_ = saved_stream;
    std::swap(chunks, _chunks);
    std::swap(saved_errors, errors_);
    _tokens = saved_tokens;
    _tokens_size = saved_size;
    _index = saved_index;
    _curr = saved_curr;
    _next = saved_next;
    _prev = saved_prev;
    prev_comments_ = saved_prev_comments;
    _chunk_index = saved_chunk_index;
    error_level_ = saved_level;
    max_nodes_ = saved_max_nodes;
    sql_ = saved_sql;
  };
  try {
    _advance_chunk();
    data_type = tables_->expression_parsers.at(exp::DataType)(*this);
  } catch (...) {
    restore();
    throw;
  }
  restore();

  if (data_type != nullptr) return data_type;
  if (udt) return make(exp::DataType, {{key::this_, dtype::USERDEFINED}, {key::kind, sql}});
  throw ParseError("No expression was parsed from '" + sql + "'");
}

}  // namespace sqlkit
