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
  // A table whose name is not an Identifier, such as a function call, or has no name at all keeps
  // that name node as it is; only plain names are rebuilt as columns.
  Expr* name = table->this_();
  Expr* column = name;
  if (name != nullptr && name->is(exp::Identifier)) {
    // The qualifiers move down one level: what was read as the table's db becomes the column's
    // table, and its catalog becomes the db. ARRAY JOIN t.arr is thus first read as table arr in
    // db t and ends as column arr of table t.
    column = p.make(exp::Column, {{key::this_, name},
                                  {key::table, table->arg(key::db).node()},
                                  {key::db, table->arg(key::catalog).node()}});
  }
  // The table's alias node is unwrapped to the identifier inside it, because Alias holds the name
  // directly. For arr AS el the result is Alias(Column(arr), el).
  if (Expr* alias = table->arg(key::alias).node()) {
    column = p.make(exp::Alias, {{key::this_, column}, {key::alias, alias->this_()}});
  }
  return column;
}

}  // namespace

Expr* ClickHouseParser::parse_wrapped_select_or_assignment() {
  // A query is tried first, and the plain expression is read only when parse_select yields null.
  // CHECK and ASSUME constraints share this rule and differ just in the node built around the
  // result.
  return parse_wrapped(
      [&]() -> Expr* {
        Expr* select = parse_select();
        return select != nullptr ? select : parse_assignment();
      },
      true);
}

Expr* ClickHouseParser::parse_check_constraint() {
  return build(exp::CheckColumnConstraint, {{key::this_, parse_wrapped_select_or_assignment()}});
}

Expr* ClickHouseParser::parse_assume_constraint() {
  return build(exp::AssumeColumnConstraint, {{key::this_, parse_wrapped_select_or_assignment()}});
}

Expr* ClickHouseParser::parse_engine_property() {
  // The result of the match is ignored, so the equals sign is optional: ENGINE = MergeTree() and
  // ENGINE MergeTree() give the same property.
  match_token(TT::EQ);
  return build(exp::EngineProperty, {{key::this_, parse_field(true, nullptr, true)}});
}

Expr* ClickHouseParser::parse_user_defined_function_expression() { return parse_lambda(); }

Expr* ClickHouseParser::parse_types(bool check_func, bool schema, bool allow_identifiers,
                                    bool with_collation) {
  Expr* dtype = Parser::parse_types(check_func, schema, allow_identifiers, with_collation);
  // Every type is non-nullable unless marked so: the marker lets other dialects' types become
  // Nullable(...) here.
  if (dtype != nullptr && dtype->is(exp::DataType) && !dtype->arg(key::nullable).boolean()) {
    // An absent marker becomes an explicit false, which sets a type written in this dialect apart
    // from one that says nothing about nulls. A type already marked nullable is left alone.
    dtype->set(key::nullable, false);
  }
  return dtype;
}

Expr* ClickHouseParser::parse_extract() {
  // The position is kept because the two forms of extract can be told apart only after the first
  // operand has been read.
  int64_t index = token_index;
  Expr* this_ = parse_bitwise();
  if (match_token(TT::FROM)) {
    // For extract(DAY FROM d), DAY has been consumed by the time FROM shows up, so the parser goes
    // back and lets the base rule read the whole argument list from its start.
    retreat_to(index);
    return Parser::parse_extract();
  }
  // extract(haystack, pattern) is a regular expression match, kept as written.
  match_token(TT::COMMA);
  Expr* pattern = parse_bitwise();
  return build(exp::Anonymous,
               {{key::this_, "extract"}, {key::expressions, Exprs{this_, pattern}}});
}

Expr* ClickHouseParser::parse_assignment() {
  Expr* this_ = Parser::parse_assignment();
  // The base rule reads the condition, then both branches recurse into this method, which makes
  // the operator right-associative: a ? b : c ? d : e becomes If(a, b, If(c, d, e)). If no colon
  // follows, the false branch stays null.
  if (match_token(TT::PLACEHOLDER)) {
    Expr* true_ = parse_assignment();
    Expr* false_ = match_token(TT::COLON) ? parse_assignment() : nullptr;
    return build(exp::If, {{key::this_, this_}, {key::true_, true_}, {key::false_, false_}});
  }
  return this_;
}

Expr* ClickHouseParser::parse_query_parameter() {
  // Reads the inside of {name: type} up to and including the closing brace. The start is
  // remembered because the text may prove not to be a parameter.
  int64_t index = token_index;
  Expr* this_ = parse_id_var();
  match_token(TT::COLON);
  Value kind;
  // A real data type is tried before the word Identifier, which is no type but marks a parameter
  // that stands for a name. In {abc: UInt32} the kind is a DataType node, in {t: Identifier} it is
  // the plain string "Identifier".
  if (Expr* type = parse_types(false, false, false)) {
    kind = type;
  } else if (match_text_seq("IDENTIFIER")) {
    kind = Value("Identifier");
  }
  // With neither kind found this is no parameter: the consumed tokens are given back and null is
  // returned, so another rule can still read them.
  if (kind.kind() == ArgKind::Null) {
    retreat_to(index);
    return nullptr;
  }
  // Once a kind has been read there is no going back, and a missing brace is reported as an error
  // instead of a rewind.
  if (!match_token(TT::R_BRACE)) raise_error("Expecting }");
  // An unquoted name becomes a Var; a quoted one stays an Identifier, so its quoting is not lost.
  if (this_ != nullptr && this_->is(exp::Identifier) && !this_->arg(key::quoted).boolean()) {
    this_ = var(this_->name());
  }
  return build(exp::Placeholder, {{key::this_, this_}, {key::kind, kind}});
}

Expr* ClickHouseParser::parse_brackets(Expr* this_) {
  if (this_ != nullptr) {
    Expr* json_type = nullptr;
    // Each empty pair of brackets wraps the type once more. For json.a[][] the first pass gives
    // ARRAY(JSON) and the second ARRAY(ARRAY(JSON)). Brackets with something inside, as in x[1],
    // do not match the pair and fall through to the base rule below.
    while (match_pair(TT::L_BRACKET, TT::R_BRACKET)) {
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

  // Only looks at the brace without consuming it, since the base rule has to read it itself. The
  // flag is needed later to know that a Struct came from braces.
  bool l_brace = match_token(TT::L_BRACE, false);
  Expr* bracket = Parser::parse_brackets(this_);
  // A brace literal is a map in this dialect, so the base rule's Struct is split into two parallel
  // arrays: {'a': 1} becomes keys ['a'] and values [1]. Both are filled in the same pass, so
  // position i in one belongs to position i in the other.
  if (l_brace && bracket != nullptr && bracket->cls() == exp::Struct) {
    Expr* keys = make(exp::Array);
    Expr* values = make(exp::Array);
    for (Expr* e : bracket->expressions()) {
      if (!e->is(exp::PropertyEQ)) break;
      // The key is rebuilt as a string literal from its name, whichever node the base rule had
      // made of it.
      keys->append(key::expressions, string_literal(e->name()));
      values->append(key::expressions, e->expression());
    }
    return make(exp::VarMap, {{key::keys, keys}, {key::values, values}});
  }
  return bracket;
}

Expr* ClickHouseParser::parse_global_in(Expr* this_) {
  bool negated = match_token(TT::NOT);
  Expr* in = nullptr;
  if (match_token(TT::IN)) {
    in = parse_in(this_);
    // The flag goes on the In node itself, so x GLOBAL NOT IN (...) ends as Not(In(...,
    // is_global=true)), with the negation outside.
    in->set(key::is_global, true);
  }
  return negated ? build(exp::Not, {{key::this_, in}}) : in;
}

Expr* ClickHouseParser::parse_table(bool schema, bool joins, const TokenSet* alias_tokens,
                                    bool parse_bracket, bool is_db_reference, bool, bool) {
  Expr* this_ = Parser::parse_table(schema, joins, alias_tokens, parse_bracket, is_db_reference);
  if (this_ != nullptr && this_->is(exp::Table)) {
    Expr* inner = this_->this_();
    Expr* alias = this_->arg(key::alias).node();
    // An aliased generate_series without a column list gets one column named generate_series, the
    // name the function gives its output, so that g.generate_series can be resolved after FROM
    // generate_series(0, 5) AS g. A column list written in the query is kept.
    if (inner != nullptr && inner->is(exp::GenerateSeries) && alias != nullptr &&
        alias->arg(key::columns).list().empty()) {
      alias->set(key::columns, Exprs{identifier("generate_series")});
    }
  }
  // FINAL is looked for after the base rule has read the table with its alias, and it wraps that
  // whole node: FROM t FINAL gives Final(Table(t)).
  if (match_token(TT::FINAL)) this_ = build(exp::Final, {{key::this_, this_}});
  return this_;
}

// The caller's flag is ignored and true is passed instead; position(haystack, needle) names the
// searched string first here.
Expr* ClickHouseParser::parse_position(bool) { return Parser::parse_position(true); }

Expr* ClickHouseParser::parse_cte() {
  // The usual name AS (query) form is tried first. When it does not parse, the same text is read
  // as an expression followed by its name, the reverse order.
  Expr* cte = try_parse([&] { return Parser::parse_cte(); });
  if (cte == nullptr) {
    // WITH <expression> AS <identifier>
    Expr* this_ = parse_assignment();
    Expr* alias = parse_table_alias();
    // The scalar mark tells this form from a named query: WITH 1 + 1 AS two gives CTE(Add(1, 1),
    // alias two, scalar=true).
    cte = build(exp::CTE, {{key::this_, this_}, {key::alias, alias}, {key::scalar, true}});
  }
  return cte;
}

JoinParts ClickHouseParser::parse_join_parts() {
  // The order of these four matches is the grammar: GLOBAL, then a kind, then a side, then a kind
  // again, since ANY LEFT and LEFT ANY are both accepted. prev_token has to be captured right
  // after each match because the next one moves it.
  const Token* is_global = match_token(TT::GLOBAL) ? prev_token : nullptr;
  const Token* kind_pre = match_set(tables_->join_kinds) ? prev_token : nullptr;
  const Token* side = match_set(tables_->join_sides) ? prev_token : nullptr;
  const Token* kind = match_set(tables_->join_kinds) ? prev_token : nullptr;
  // GLOBAL ANY LEFT JOIN gives {GLOBAL, LEFT, ANY}, and LEFT ANY JOIN fills side and kind the same
  // way. When two kinds appear without a side, the second one takes the side slot and the first
  // stays the kind.
  return JoinParts{is_global, side != nullptr ? side : kind, kind_pre != nullptr ? kind_pre : kind};
}

Expr* ClickHouseParser::parse_join(bool skip_join_token, bool, const TokenSet* alias_tokens) {
  Expr* join = Parser::parse_join(skip_join_token, true, alias_tokens);
  if (join != nullptr) {
    std::string_view method = join->text(key::method);
    // parse_join_parts hands GLOBAL over in the first slot, which the base rule files as the
    // join's method. It is moved to global_ here and the method is cleared.
    if (!method.empty()) {
      join->set(key::global_, store(method));
      join->set(key::method, Value());
    }
    // tbl ARRAY JOIN arr: arr names a column, not a table.
    if (join->text(key::kind) == "ARRAY") {
      // The tables are collected into a vector before the first replacement, so the tree is not
      // changed while it is being walked.
      for (Expr* table : join->find_all(exp::Table).to_vector()) {
        table->replace(table_to_column(*this, table));
      }
    }
  }
  return join;
}

bool ClickHouseParser::parse_func_params(Exprs& params, Expr* this_) {
  // Handles two positions. A caller still inside its first argument list stands before `)(`: both
  // are consumed and the second list's closing parenthesis is left to whoever closes the call. A
  // caller past the first list stands before `(`, and then the closing one is read here too. An
  // empty list also returns true, so callers test params as well.
  if (match_pair(TT::R_PAREN, TT::L_PAREN)) {
    params = parse_csv([&] { return parse_lambda(); });
    return true;
  }
  if (match_token(TT::L_PAREN)) {
    params = parse_csv([&] { return parse_lambda(); });
    match_r_paren(this_);
    return true;
  }
  return false;
}

Expr* ClickHouseParser::parse_function(const FunctionTable* functions, bool anonymous,
                                       bool optional_parens, bool any_token) {
  Expr* expr = Parser::parse_function(functions, anonymous, optional_parens, any_token);
  if (expr == nullptr) return nullptr;
  // A call followed by OVER comes back wrapped in a Window, so the call is taken out for
  // inspection and the Window is kept for later. Functions with a node of their own are not
  // Anonymous and are returned untouched.
  Expr* func = expr->is(exp::Window) ? expr->this_() : expr;
  if (func == nullptr || func->cls() != exp::Anonymous) return expr;

  std::string base;
  std::vector<std::string> suffixes;
  // Only names that resolve to a known aggregate go on; the split-off base is not used further,
  // while the suffixes decide the node class below.
  if (!resolve_aggregate(func->text(key::this_), base, suffixes)) return expr;

  Exprs params;
  bool has_params = parse_func_params(params, func) && !params.empty();
  const NodeClass* cls = nullptr;
  // Two questions pick the class: is there a combinator suffix, and is there a second argument
  // list? sumIf(x, y) is a CombinedAggFunc, quantiles(0.1, 0.5)(x) a ParameterizedAgg.
  if (!suffixes.empty()) {
    cls = has_params ? exp::CombinedParameterizedAgg : exp::CombinedAggFunc;
  } else {
    cls = has_params ? exp::ParameterizedAgg : exp::AnonymousAggFunc;
  }
  Exprs args(func->expressions().begin(), func->expressions().end());
  // The name is stored whole, suffixes included. The first argument list goes to expressions and
  // the second to params, so quantiles(0.1, 0.5)(x) has the levels in expressions and x in params.
  Expr* instance = make(cls, {{key::this_, func->text(key::this_)}, {key::expressions, args}});
  if (has_params) instance->set(key::params, params);
  Expr* agg = expression(instance);

  if (expr->is(exp::Window)) {
    expr->set(key::this_, agg);
    return expr;
  }
  // The parameters stood between the call and its window, so parse the window now.
  if (has_params) return parse_window(agg);
  return agg;
}

Expr* ClickHouseParser::parse_group_concat() {
  Exprs args = parse_csv([&] { return parse_lambda(); });
  Exprs params;
  // The first list holds the separator and limit only if a second list follows; otherwise it holds
  // the value itself, as in groupConcat(x).
  if (parse_func_params(params) && !params.empty()) {
    // groupConcat(sep [, limit])(expr)
    Expr* separator = args.empty() ? nullptr : args[0];
    Expr* limit = args.size() > 1 ? args[1] : nullptr;
    Expr* this_ = params[0];
    // The limit wraps the value: groupConcat(',', 10)(x) becomes GroupConcat(Limit(x, 10),
    // separator ',').
    if (limit != nullptr) this_ = make(exp::Limit, {{key::this_, this_}, {key::expression, limit}});
    return build(exp::GroupConcat, {{key::this_, this_}, {key::separator, separator}});
  }
  return build(exp::GroupConcat, {{key::this_, args.empty() ? nullptr : args[0]}});
}

Expr* ClickHouseParser::parse_quantile() {
  // What this first expression means is known only afterwards: in quantile(0.9)(x) it is the
  // level, in quantile(x) the value, with the level then set to 0.5.
  Expr* this_ = parse_lambda();
  Exprs params;
  if (parse_func_params(params) && !params.empty()) {
    return build(exp::Quantile, {{key::this_, params[0]}, {key::quantile, this_}});
  }
  return build(exp::Quantile, {{key::this_, this_}, {key::quantile, number_literal("0.5")}});
}

Expr* ClickHouseParser::parse_columns() {
  // Runs while the parenthesis of COLUMNS( is still open, so the loop matches `) APPLY (` as one
  // unit and leaves the final `)` to the caller. COLUMNS(x) APPLY(f) APPLY(g) nests as
  // Apply(Apply(Columns(x), f), g).
  Expr* this_ = build(exp::Columns, {{key::this_, parse_lambda()}});
  while (present(next_token) && match_text_seq({")", "APPLY", "("})) {
    match_token(TT::R_PAREN);
    this_ = make(exp::Apply, {{key::this_, this_}, {key::expression, parse_var(true)}});
  }
  return this_;
}

Exprs ClickHouseParser::parse_wrapped_id_vars(bool) { return Parser::parse_wrapped_id_vars(true); }

// The check only looks ahead; the APPLY and its parenthesis stay unread for the loop in
// parse_expression.
Expr* ClickHouseParser::parse_optional_alias(Expr* this_, bool explicit_) {
  // SELECT <expr> APPLY(...) is a modifier, not an alias.
  if (match_pair(TT::APPLY, TT::L_PAREN, false)) return this_;
  return Parser::parse_optional_alias(this_, explicit_);
}

Expr* ClickHouseParser::parse_expression() {
  Expr* this_ = Parser::parse_expression();
  // Modifiers chain from the inside out, x APPLY(f) APPLY(g) becoming Apply(Apply(x, f), g).
  // Unlike in parse_columns, the closing parenthesis is consumed here.
  while (match_pair(TT::APPLY, TT::L_PAREN)) {
    this_ = make(exp::Apply, {{key::this_, this_}, {key::expression, parse_var(true)}});
    match_token(TT::R_PAREN);
  }
  return this_;
}

Expr* ClickHouseParser::parse_value(bool values) {
  Expr* value = Parser::parse_value(values);
  if (value == nullptr) return nullptr;
  // VALUES (1, 2, 3) is one column of three rows here: rows become one-element tuples.
  auto expressions = value->expressions();
  // Only the last element is checked: if it is already a tuple the rows are taken as written, as
  // they are when the values flag is off.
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
