// ClickHouse's rules: expressions, functions and aggregates, tables and joins.
#include <string>
#include <vector>

#include "sqlkit/parser/dialects/clickhouse.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {

using TT = TokenType;

namespace {

// Table.to_column: the table's name parts as a column (name, table, db), its alias kept.
Expr* table_to_column(Parser& p, Expr* table) {
  Expr* name = table->this_();
  Expr* column = name;
  if (name != nullptr && name->is(exp::Identifier)) {
    column = p.make(exp::Column, {{key::this_, name},
                                  {key::table, table->arg(key::db).node()},
                                  {key::db, table->arg(key::catalog).node()}});
  }
  if (Expr* alias = table->arg(key::alias).node()) {
    column = p.make(exp::Alias, {{key::this_, column}, {key::alias, alias->this_()}});
  }
  return column;
}

}  // namespace

Expr* ClickHouseParser::_parse_wrapped_select_or_assignment() {
  return _parse_wrapped(
      [&]() -> Expr* {
        Expr* select = _parse_select();
        return select != nullptr ? select : _parse_assignment();
      },
      true);
}

Expr* ClickHouseParser::_parse_check_constraint() {
  return build(exp::CheckColumnConstraint, {{key::this_, _parse_wrapped_select_or_assignment()}});
}

Expr* ClickHouseParser::_parse_assume_constraint() {
  return build(exp::AssumeColumnConstraint, {{key::this_, _parse_wrapped_select_or_assignment()}});
}

Expr* ClickHouseParser::_parse_engine_property() {
  _match(TT::EQ);
  return build(exp::EngineProperty, {{key::this_, _parse_field(true, nullptr, true)}});
}

Expr* ClickHouseParser::_parse_user_defined_function_expression() { return _parse_lambda(); }

Expr* ClickHouseParser::_parse_types(bool check_func, bool schema, bool allow_identifiers,
                                     bool with_collation) {
  Expr* dtype = Parser::_parse_types(check_func, schema, allow_identifiers, with_collation);
  // Every type is non-nullable unless marked so: the marker lets other dialects' types become
  // Nullable(...) here.
  if (dtype != nullptr && dtype->is(exp::DataType) && !dtype->arg(key::nullable).boolean()) {
    dtype->set(key::nullable, false);
  }
  return dtype;
}

Expr* ClickHouseParser::_parse_extract() {
  int64_t index = _index;
  Expr* this_ = _parse_bitwise();
  if (_match(TT::FROM)) {
    _retreat(index);
    return Parser::_parse_extract();
  }
  // extract(haystack, pattern) is a regular expression match, kept as written.
  _match(TT::COMMA);
  Expr* pattern = _parse_bitwise();
  return build(exp::Anonymous,
               {{key::this_, "extract"}, {key::expressions, Exprs{this_, pattern}}});
}

Expr* ClickHouseParser::_parse_assignment() {
  Expr* this_ = Parser::_parse_assignment();
  if (_match(TT::PLACEHOLDER)) {
    Expr* true_ = _parse_assignment();
    Expr* false_ = _match(TT::COLON) ? _parse_assignment() : nullptr;
    return build(exp::If, {{key::this_, this_}, {key::true_, true_}, {key::false_, false_}});
  }
  return this_;
}

Expr* ClickHouseParser::_parse_query_parameter() {
  int64_t index = _index;
  Expr* this_ = _parse_id_var();
  _match(TT::COLON);
  Value kind;
  if (Expr* type = _parse_types(false, false, false)) {
    kind = type;
  } else if (_match_text_seq("IDENTIFIER")) {
    kind = Value("Identifier");
  }
  if (kind.kind() == ArgKind::Null) {
    _retreat(index);
    return nullptr;
  }
  if (!_match(TT::R_BRACE)) raise_error("Expecting }");
  if (this_ != nullptr && this_->is(exp::Identifier) && !this_->arg(key::quoted).boolean()) {
    this_ = var(this_->name());
  }
  return build(exp::Placeholder, {{key::this_, this_}, {key::kind, kind}});
}

Expr* ClickHouseParser::_parse_bracket(Expr* this_) {
  if (this_ != nullptr) {
    Expr* json_type = nullptr;
    while (_match_pair(TT::L_BRACKET, TT::R_BRACKET)) {
      Expr* inner = json_type;
      if (inner == nullptr) {
        inner = make(exp::DataType, {{key::this_, dtype::JSON}, {key::nullable, false}});
      }
      json_type =
          make(exp::DataType,
               {{key::this_, dtype::ARRAY}, {key::expressions, Exprs{inner}}, {key::nested, true}});
    }
    if (json_type != nullptr)
      return build(exp::JSONCast, {{key::this_, this_}, {key::to, json_type}});
  }

  bool l_brace = _match(TT::L_BRACE, false);
  Expr* bracket = Parser::_parse_bracket(this_);
  if (l_brace && bracket != nullptr && bracket->cls() == exp::Struct) {
    Expr* keys = make(exp::Array);
    Expr* values = make(exp::Array);
    for (Expr* e : bracket->expressions()) {
      if (!e->is(exp::PropertyEQ)) break;
      keys->append(key::expressions, string_literal(e->name()));
      values->append(key::expressions, e->expression());
    }
    return make(exp::VarMap, {{key::keys, keys}, {key::values, values}});
  }
  return bracket;
}

Expr* ClickHouseParser::_parse_global_in(Expr* this_) {
  bool negated = _match(TT::NOT);
  Expr* in = nullptr;
  if (_match(TT::IN)) {
    in = _parse_in(this_);
    in->set(key::is_global, true);
  }
  return negated ? build(exp::Not, {{key::this_, in}}) : in;
}

Expr* ClickHouseParser::_parse_table(bool schema, bool joins, const TokenSet* alias_tokens,
                                     bool parse_bracket, bool is_db_reference, bool, bool) {
  Expr* this_ = Parser::_parse_table(schema, joins, alias_tokens, parse_bracket, is_db_reference);
  if (this_ != nullptr && this_->is(exp::Table)) {
    Expr* inner = this_->this_();
    Expr* alias = this_->arg(key::alias).node();
    if (inner != nullptr && inner->is(exp::GenerateSeries) && alias != nullptr &&
        alias->arg(key::columns).list().empty()) {
      alias->set(key::columns, Exprs{identifier("generate_series")});
    }
  }
  if (_match(TT::FINAL)) this_ = build(exp::Final, {{key::this_, this_}});
  return this_;
}

Expr* ClickHouseParser::_parse_position(bool) { return Parser::_parse_position(true); }

Expr* ClickHouseParser::_parse_cte() {
  Expr* cte = _try_parse([&] { return Parser::_parse_cte(); });
  if (cte == nullptr) {
    // WITH <expression> AS <identifier>
    Expr* this_ = _parse_assignment();
    Expr* alias = _parse_table_alias();
    cte = build(exp::CTE, {{key::this_, this_}, {key::alias, alias}, {key::scalar, true}});
  }
  return cte;
}

JoinParts ClickHouseParser::_parse_join_parts() {
  const Token* is_global = _match(TT::GLOBAL) ? _prev : nullptr;
  const Token* kind_pre = _match_set(tables_->join_kinds) ? _prev : nullptr;
  const Token* side = _match_set(tables_->join_sides) ? _prev : nullptr;
  const Token* kind = _match_set(tables_->join_kinds) ? _prev : nullptr;
  return JoinParts{is_global, side != nullptr ? side : kind, kind_pre != nullptr ? kind_pre : kind};
}

Expr* ClickHouseParser::_parse_join(bool skip_join_token, bool, const TokenSet* alias_tokens) {
  Expr* join = Parser::_parse_join(skip_join_token, true, alias_tokens);
  if (join != nullptr) {
    std::string_view method = join->text(key::method);
    if (!method.empty()) {
      join->set(key::global_, store(method));
      join->set(key::method, Value());
    }
    // tbl ARRAY JOIN arr: arr names a column, not a table.
    if (join->text(key::kind) == "ARRAY") {
      for (Expr* table : join->find_all(exp::Table).to_vector()) {
        table->replace(table_to_column(*this, table));
      }
    }
  }
  return join;
}

bool ClickHouseParser::_parse_func_params(Exprs& params, Expr* this_) {
  if (_match_pair(TT::R_PAREN, TT::L_PAREN)) {
    params = _parse_csv([&] { return _parse_lambda(); });
    return true;
  }
  if (_match(TT::L_PAREN)) {
    params = _parse_csv([&] { return _parse_lambda(); });
    _match_r_paren(this_);
    return true;
  }
  return false;
}

Expr* ClickHouseParser::_parse_function(const FunctionTable* functions, bool anonymous,
                                        bool optional_parens, bool any_token) {
  Expr* expr = Parser::_parse_function(functions, anonymous, optional_parens, any_token);
  if (expr == nullptr) return nullptr;
  Expr* func = expr->is(exp::Window) ? expr->this_() : expr;
  if (func == nullptr || func->cls() != exp::Anonymous) return expr;

  std::string base;
  std::vector<std::string> suffixes;
  if (!resolve_aggregate(func->text(key::this_), base, suffixes)) return expr;

  Exprs params;
  bool has_params = _parse_func_params(params, func) && !params.empty();
  const NodeClass* cls = nullptr;
  if (!suffixes.empty()) {
    cls = has_params ? exp::CombinedParameterizedAgg : exp::CombinedAggFunc;
  } else {
    cls = has_params ? exp::ParameterizedAgg : exp::AnonymousAggFunc;
  }
  Exprs args(func->expressions().begin(), func->expressions().end());
  Expr* instance = make(cls, {{key::this_, func->text(key::this_)}, {key::expressions, args}});
  if (has_params) instance->set(key::params, params);
  Expr* agg = expression(instance);

  if (expr->is(exp::Window)) {
    expr->set(key::this_, agg);
    return expr;
  }
  // The parameters stood between the call and its window, so parse the window now.
  if (has_params) return _parse_window(agg);
  return agg;
}

Expr* ClickHouseParser::_parse_group_concat() {
  Exprs args = _parse_csv([&] { return _parse_lambda(); });
  Exprs params;
  if (_parse_func_params(params) && !params.empty()) {
    // groupConcat(sep [, limit])(expr)
    Expr* separator = args.empty() ? nullptr : args[0];
    Expr* limit = args.size() > 1 ? args[1] : nullptr;
    Expr* this_ = params[0];
    if (limit != nullptr) this_ = make(exp::Limit, {{key::this_, this_}, {key::expression, limit}});
    return build(exp::GroupConcat, {{key::this_, this_}, {key::separator, separator}});
  }
  return build(exp::GroupConcat, {{key::this_, args.empty() ? nullptr : args[0]}});
}

Expr* ClickHouseParser::_parse_quantile() {
  Expr* this_ = _parse_lambda();
  Exprs params;
  if (_parse_func_params(params) && !params.empty()) {
    return build(exp::Quantile, {{key::this_, params[0]}, {key::quantile, this_}});
  }
  return build(exp::Quantile, {{key::this_, this_}, {key::quantile, number_literal("0.5")}});
}

Expr* ClickHouseParser::_parse_columns() {
  Expr* this_ = build(exp::Columns, {{key::this_, _parse_lambda()}});
  while (present(_next) && _match_text_seq({")", "APPLY", "("})) {
    _match(TT::R_PAREN);
    this_ = make(exp::Apply, {{key::this_, this_}, {key::expression, _parse_var(true)}});
  }
  return this_;
}

Exprs ClickHouseParser::_parse_wrapped_id_vars(bool) {
  return Parser::_parse_wrapped_id_vars(true);
}

Expr* ClickHouseParser::_parse_alias(Expr* this_, bool explicit_) {
  // SELECT <expr> APPLY(...) is a modifier, not an alias.
  if (_match_pair(TT::APPLY, TT::L_PAREN, false)) return this_;
  return Parser::_parse_alias(this_, explicit_);
}

Expr* ClickHouseParser::_parse_expression() {
  Expr* this_ = Parser::_parse_expression();
  while (_match_pair(TT::APPLY, TT::L_PAREN)) {
    this_ = make(exp::Apply, {{key::this_, this_}, {key::expression, _parse_var(true)}});
    _match(TT::R_PAREN);
  }
  return this_;
}

Expr* ClickHouseParser::_parse_value(bool values) {
  Expr* value = Parser::_parse_value(values);
  if (value == nullptr) return nullptr;
  // VALUES (1, 2, 3) is one column of three rows here: rows become one-element tuples.
  auto expressions = value->expressions();
  if (values && !expressions.empty() && !expressions.back()->is(exp::Tuple)) {
    Exprs rows;
    for (Expr* e : Exprs(expressions.begin(), expressions.end())) {
      rows.push_back(build(exp::Tuple, {{key::expressions, Exprs{e}}}));
    }
    value->set(key::expressions, rows);
  }
  return value;
}

}  // namespace sqlkit
