// Function calls: the FUNCTIONS lookup with Anonymous for unknown names, the FUNCTION_PARSERS
// rules for calls with their own syntax (CAST, EXTRACT, TRIM, JSON_OBJECT, ...), user-defined
// function signatures, and the window clauses that may follow a call.
#include <stdexcept>
#include <string>
#include <vector>

#include "sqlkit/parser/dialect_builders.hpp"
#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// Gives null for a position past the end, so a rule can name its optional trailing arguments
// without checking the count: POSITION(a, b) has two, and `at(args, 2)` is null.
Expr* at(const Exprs& args, size_t index) { return index < args.size() ? args[index] : nullptr; }

// A comment that asks for a known function to stay an Anonymous call.
constexpr std::string_view kAnonymousComment = "sqlglot.anonymous";

// The marker must open the comment once leading whitespace is skipped, and text after it is
// allowed: " sqlglot.anonymous because ..." counts, "see sqlglot.anonymous" does not.
bool asks_for_anonymous(const std::vector<std::string>& comments) {
  for (const std::string& comment : comments) {
    // An empty or blank comment gives npos here. The test that follows matters, because
    // std::string::compare throws out_of_range for a start beyond the end of the string.
    size_t start = comment.find_first_not_of(" \t\n\r\f\v");
    if (start != std::string::npos &&
        comment.compare(start, kAnonymousComment.size(), kAnonymousComment) == 0) {
      return true;
    }
  }
  return false;
}

// A rule's text-or-node result as an argument value (it refers to `v`'s text).
ValueRef value_of(const TextOrNode& v) { return v.text ? ValueRef(*v.text) : Value(v.node); }

// Dereferences `node` without a test, so callers must pass a real node.
bool is_null_treatment(const Expr* node) {
  return node->is(exp::IgnoreNulls) || node->is(exp::RespectNulls);
}

// Whether an IGNORE or RESPECT NULLS lies below `node`: few aggregates have one, and this
// answers without the breadth-first walk that finds the first.
bool holds_null_treatment(const Expr* node) {
  // With a stack of its own: an aggregate's argument may be a chain of a hundred thousand terms.
  thread_local std::vector<const Expr*> pending;
  // The stack outlives the call, and an early return leaves nodes on it. `assign` drops those
  // leftovers, which may belong to an earlier tree, and keeps the capacity already allocated.
  pending.assign(1, node);
  while (!pending.empty()) {
    const Expr* next = pending.back();
    pending.pop_back();
    bool found = false;
    // The test is applied to children as they are reached, so the starting node itself is not
    // counted, only what lies below it.
    next->for_each_child([&](Expr* child) {
      found = found || is_null_treatment(child);
      pending.push_back(child);
    });
    if (found) return true;
  }
  return false;
}

}  // namespace

// ----- calls -----

Expr* Parser::parse_function(const FunctionTable* functions, bool anonymous, bool optional_parens,
                             bool any_token) {
  // {fn <function>} escapes (Snowflake, MySQL).
  bool fn_syntax = false;
  // The brace is only looked at here, not consumed: unless FN follows, the cursor stays on it and
  // another rule can read the brace. `advance_cursor(2)` then passes both tokens.
  if (match_token(TT::L_BRACE, false) && present(next_token) && upper(next_token->text) == "FN") {
    advance_cursor(2);
    fn_syntax = true;
  }
  Expr* func = parse_function_call(functions, anonymous, optional_parens, any_token);
  if (fn_syntax) match_token(TT::R_BRACE);
  return func;
}

// Reads the comma-separated arguments up to, but not including, the closing parenthesis. `alias`
// is handed to parse_lambda for each argument.
Exprs Parser::parse_function_args(bool alias) {
  return parse_csv([&] { return parse_lambda(alias); });
}

// Tries the forms without parentheses first, then requires `name (`, and then chooses between a
// FUNCTION_PARSERS rule, a subquery predicate, a known builder and an Anonymous call. The explicit
// null returns all come before the cursor moves, so a caller such as parse_extract can try another
// reading of the same token.
Expr* Parser::parse_function_call(const FunctionTable* functions, bool anonymous,
                                  bool optional_parens, bool any_token) {
  if (!present(curr_token)) return nullptr;

  const ParserTables& t = *tables_;
  // These are taken before the cursor moves: they describe the token with the function's name and
  // the one in front of it, and are still needed after the arguments have been read.
  const std::vector<std::string>& comments = curr_token->comments;
  const Token* prev = prev_token;
  const Token* token = curr_token;
  TokenType token_type = token->token_type;
  std::string_view name = token->text;

  // A word after a dot is part of a qualified name, so it must not be read as a function that goes
  // without parentheses. With parentheses it can still be a call.
  bool after_dot = prev->token_type == TT::DOT;
  if (optional_parens && !after_dot && !t.invalid_func_name_tokens.contains(token_type)) {
    // PRIOR counts as well inside CONNECT BY.
    if (ParserRule no_paren_parser = no_paren_function_parser(name)) {
      advance_cursor();
      return parse_window(no_paren_parser(*this));
    }
  }

  // Without an opening parenthesis the one remaining possibility is a function known by its token
  // type, which is built with no arguments.
  if (next_token->token_type != TT::L_PAREN) {
    if (optional_parens && t.no_paren_functions.contains(token_type) && !after_dot) {
      advance_cursor();
      return build(t.no_paren_functions.get(token_type));
    }
    return nullptr;
  }

  // `any_token` widens the accepted names from the listed function tokens to everything that is
  // not reserved.
  if (any_token) {
    if (t.reserved_tokens.contains(token_type)) return nullptr;
  } else if (!t.func_tokens.contains(token_type)) {
    return nullptr;
  }

  // Passes the name and the opening parenthesis, so each branch below starts at the first
  // argument, or at the closing parenthesis of an empty call.
  advance_cursor(2);

  // Lookups use the upper-case spelling, so `cast` and `CAST` find the same rule. `name` keeps the
  // spelling of the query for Anonymous calls and for the "name" metadata.
  UpperKey upper_key(name);
  std::string_view upper_name = upper_key.view();
  ParserRule parser = nullptr;
  if (auto it = t.function_parsers.find(upper_name); it != t.function_parsers.end()) {
    parser = it->second;
  }
  Expr* result = nullptr;
  // `anonymous` bypasses the special rule here and the builder further down, so even a known name
  // ends as a plain Anonymous call.
  if (parser && !anonymous) {
    result = parser(*this);
  } else {
    // A predicate such as ANY takes either a subquery or, after LIKE or ILIKE, a parenthesised
    // list. If neither applies, `expr` stays null and the name is handled below as an ordinary
    // function.
    if (t.subquery_predicates.contains(token_type)) {
      Expr* expr = nullptr;
      if (t.subquery_tokens.contains(curr_token->token_type)) {
        expr = parse_select();
        match_r_paren();
      } else if (present(prev) && (prev->token_type == TT::LIKE || prev->token_type == TT::ILIKE)) {
        // LIKE ANY (...) is parsed whole into a Tuple or Paren.
        advance_cursor(-1);
        // The cursor has been put back on the opening parenthesis, so this reads the whole group,
        // closing parenthesis included.
        expr = parse_bitwise();
      }
      // Returns at once because both branches have already dealt with the closing parenthesis; the
      // shared ending below would look for a second one. The comments are therefore passed to
      // `build` here.
      if (expr != nullptr) {
        return build(t.subquery_predicates.get(token_type), {{key::this_, expr}}, &comments);
      }
    }

    // A null table means the parser's own function table; a caller can pass another one to change
    // which names count as known.
    if (functions == nullptr) functions = &t.functions;
    FunctionBuilder function;
    if (auto it = functions->find(upper_name); it != functions->end()) function = it->second;
    bool known_function = function && !anonymous;

    // Nothing is known about the arguments of an unknown function, so they may carry aliases. A
    // known function accepts them only if it is listed.
    bool alias = !known_function || t.functions_with_aliased_args.contains(upper_name);
    Exprs args = parse_function_args(alias);

    // The marker is looked for on the token where the argument list stopped, normally the closing
    // parenthesis. By then the arguments have been read under the known function's alias setting,
    // and that is not redone.
    if (known_function && present(curr_token) && asks_for_anonymous(curr_token->comments)) {
      known_function = false;
    }
    // For a known function, aliased arguments are turned into property assignments before the
    // builder sees them. An Anonymous call keeps them as they were parsed.
    if (alias && known_function) args = kv_to_prop_eq(args);

    if (known_function) {
      Expr* func = function.build(*this, function.cls, args);
      // A builder may decline (DATE_ADD without its interval); the reference then fails with
      // an error that is no parse error.
      if (func == nullptr)
        throw AssertionError("the builder of " + std::string(upper_name) + " built nothing");
      func = validate_expression(func, &args);
      // Several names may build the same class, so the spelling in the query would otherwise be
      // lost once the node exists.
      if (dialect().preserve_original_names) func->set_meta("name", std::string(name));
      result = func;
    } else {
      Value this_ = Value::text_in(arena(), name);
      // A quoted name becomes an Identifier marked as quoted, so the quoting is not lost. An
      // unquoted name is stored as plain text.
      if (token_type == TT::IDENTIFIER) {
        this_ = make(exp::Identifier, {{key::this_, name}, {key::quoted, true}})
                    ->update_positions(token->line, token->col, token->start, token->end);
      }
      result = build(exp::Anonymous, {{key::this_, this_}, {key::expressions, args}});
    }
    if (result != nullptr) {
      // The position is that of the name token alone, not of the whole call. Results of
      // FUNCTION_PARSERS rules do not pass through here.
      result->update_positions(token->line, token->col, token->start, token->end);
    }
  }

  if (result != nullptr) result->add_comments(comments);

  // Some rules read past the call's own closing parenthesis: parse_string_agg goes on into WITHIN
  // GROUP (...) and parse_open_json into WITH (...). They leave the last parenthesis unread, so
  // here too one remains to be matched.
  if (parser) {
    match_token(TT::R_PAREN, true, result);
  } else {
    match_r_paren(result);
  }
  // Hands the node back unchanged when no window clause follows.
  return parse_window(result);
}

// ----- user-defined functions -----

Expr* Parser::parse_function_properties() {
  // Only the keyword properties: after AS, `name = expr` is a function body, not a property.
  const ParserTables& t = *tables_;
  // Collects properties until no keyword matches. A property may be preceded by DEFAULT, which
  // reaches its parser through `kwargs.default_`.
  Exprs properties;
  while (true) {
    // Remembered so that a property parser that yields nothing and consumes nothing can be told
    // from one that made progress; without that test the loop would match the same keyword
    // forever.
    const int64_t start = token_index;
    Parsed prop;
    if (match_texts(t.property_parsers)) {
      prop = t.property_parsers.at(upper(prev_token->text))(*this, {});
    } else if (match_token(TT::DEFAULT) && match_texts(t.property_parsers)) {
      PropertyArgs kwargs;
      kwargs.default_ = true;
      prop = t.property_parsers.at(upper(prev_token->text))(*this, kwargs);
    } else {
      break;
    }
    // A property parser that gave nothing and stepped back (COPY without GRANTS) ends the list.
    if (prop.nodes().empty() && token_index <= start) break;
    // One property parser may return several nodes, and they are added to the same flat list.
    for (Expr* p : prop.nodes()) properties.push_back(p);
  }
  // No properties gives null rather than an empty Properties node, so callers can test for their
  // presence.
  return properties.empty() ? nullptr : build(exp::Properties, {{key::expressions, properties}});
}

Expr* Parser::parse_user_defined_function_expression() { return parse_statement(); }

// A parameter has the shape of a column definition: a name followed by its type.
Expr* Parser::parse_function_parameter() { return parse_column_def(parse_id_var(), false); }

// Without a parenthesis the bare name is returned. With one, `wrapped` is set even if the list is
// empty, which keeps `f()` distinct from `f`.
Expr* Parser::parse_user_defined_function(std::optional<TokenType> /*kind*/) {
  Expr* this_ = parse_table_parts(true);
  if (!match_token(TT::L_PAREN)) return this_;
  Exprs expressions = parse_csv([&] { return parse_function_parameter(); });
  match_r_paren();
  return build(exp::UserDefinedFunction,
               {{key::this_, this_}, {key::expressions, expressions}, {key::wrapped, true}});
}

// Moves the parameters already read for the first overload from `this_` into a MacroOverload, then
// reads the rest. For `f(a) AS a, (a, b) AS a + b` the result holds two overloads, and `this_` is
// left as the plain name `f`.
Expr* Parser::parse_macro_overloads(Expr* this_, Expr* first_body, bool first_is_table) {
  // Copied, because the list on `this_` is cleared a few lines below while the first overload
  // still needs its parameters.
  Exprs first_params(this_->expressions().begin(), this_->expressions().end());
  Exprs overloads{
      build(exp::MacroOverload,
            {{key::this_, first_body},
             {key::expressions, first_params.empty() ? Value() : ValueRef(first_params)},
             {key::is_table, first_is_table}})};
  this_->set(key::expressions, nullptr);
  this_->set(key::wrapped, false);

  // Each further overload has the form `(params) AS [TABLE] body`; the function name is not
  // repeated.
  while (match_token(TT::COMMA)) {
    if (!match_token(TT::L_PAREN)) break;
    Exprs params = parse_csv([&] { return parse_function_parameter(); });
    match_r_paren();
    if (!match_token(TT::ALIAS)) break;
    bool is_table = match_token(TT::TABLE);
    Expr* body = parse_expression();
    overloads.push_back(
        build(exp::MacroOverload,
              {{key::this_, body}, {key::expressions, params}, {key::is_table, is_table}}));
  }
  return build(exp::MacroOverloads, {{key::expressions, overloads}});
}

// ----- FUNCTION_PARSERS -----

Expr* Parser::parse_extract() {
  // The part to extract may itself look like a call, such as WEEK(MONDAY), so that reading is
  // tried first. It gives null for a plain word or a string, which is then read as such.
  Expr* this_ = parse_function();
  if (this_ == nullptr) this_ = parse_var_or_string(true);
  if (match_token(TT::FROM)) {
    return build(exp::Extract, {{key::this_, this_}, {key::expression, parse_bitwise()}});
  }
  // If raise_error returns instead of throwing, parsing goes on as though the comma had been
  // there.
  if (!match_token(TT::COMMA)) raise_error("Expected FROM or comma after EXTRACT", prev_token);
  return build(exp::Extract, {{key::this_, this_}, {key::expression, parse_bitwise()}});
}

// The leading table is read by its own rule and becomes the first argument; from_arg_list then
// assigns the arguments to the node's keys by position.
Expr* Parser::parse_gap_fill() {
  match_token(TT::TABLE);
  Exprs args{parse_table()};
  match_token(TT::COMMA);
  for (Expr* arg : parse_csv([&] { return parse_lambda(); })) args.push_back(arg);
  return validate_expression(from_arg_list(arena(), exp::GapFill, args), &args);
}

Expr* Parser::parse_char() {
  Exprs expressions = parse_csv([&] { return parse_assignment(); });
  Expr* charset = match_token(TT::USING) ? parse_charset_name() : nullptr;
  return build(exp::Chr, {{key::expressions, expressions}, {key::charset, charset}});
}

// BINARY and quoted names have token types of their own, so they must be allowed explicitly beside
// ordinary words.
Expr* Parser::parse_charset_name() {
  static const TokenSet tokens{TT::BINARY, TT::IDENTIFIER};
  return parse_var(false, &tokens);
}

// Reads `value AS type`, then the optional DEFAULT, FORMAT and action parts in that order. An
// unset `safe` is stored as null, which keeps it apart from an explicit false. A cast to a
// temporal type with a format does not become a cast at all, but a string-to-date or
// string-to-time conversion.
Expr* Parser::parse_cast(bool strict, std::optional<bool> safe) {
  Expr* this_ = parse_assignment();
  Value safe_value = safe ? Value(*safe) : Value();

  // A comma instead of AS means the target type is given as a string: CAST(x, 'type') becomes
  // CastToStrType.
  if (!match_token(TT::ALIAS)) {
    if (match_token(TT::COMMA)) {
      return build(exp::CastToStrType, {{key::this_, this_}, {key::to, parse_string()}});
    }
    raise_error("Expected AS after CAST");
  }

  Expr* fmt = nullptr;
  Expr* to = parse_types(false, false, true, true);

  Expr* default_ = nullptr;
  if (match_token(TT::DEFAULT)) {
    default_ = parse_bitwise();
    match_text_seq({"ON", "CONVERSION", "ERROR"});
  }

  static const TokenSet format_tokens{TT::FORMAT, TT::COMMA};
  if (match_set(format_tokens)) {
    // The format string may stand in parentheses or without them, and an AT TIME ZONE after it
    // wraps it. `fmt_string` keeps the bare string, since its text is needed below.
    Expr* fmt_string = parse_wrapped([&] { return parse_string(); }, true);
    fmt = parse_at_time_zone(fmt_string);

    // With a format the type may be left out. An UNKNOWN type stands in, so the lookup on the next
    // line has a node to work on.
    if (to == nullptr) to = make(exp::DataType, {{key::this_, dtype::UNKNOWN}});
    Arg to_type = to->arg(key::this_);
    if (to_type.is_member() && in_data_type_set(DataTypeSet::TEMPORAL_TYPES, to_type.text())) {
      // The dialect's mapping for CAST formats wins; its general time mapping serves when there is
      // none.
      const TextMap& mapping =
          dialect().format_mapping.empty() ? dialect().time_mapping : dialect().format_mapping;
      std::optional<std::string> format =
          format_time(fmt_string != nullptr ? fmt_string->name() : "", mapping);
      // CAST(x AS DATE FORMAT 'f') becomes StrToDate, while the other temporal types become
      // StrToTime.
      const NodeClass* cls = to_type.text() == dtype::DATE ? exp::StrToDate : exp::StrToTime;
      this_ = build(cls, {{key::this_, this_},
                          {key::format, string_literal(format ? *format : "None")},
                          {key::safe, safe_value}});
      // The zone wraps the format string, so it is taken from there and stored on the StrToTime
      // node. StrToDate does not receive one.
      if (fmt != nullptr && fmt->is(exp::AtTimeZone) && this_->is(exp::StrToTime)) {
        this_->set(key::zone, fmt->arg(key::zone).node());
      }
      return this_;
    }
  } else if (to == nullptr) {
    raise_error("Expected TYPE after CAST");
  } else if (to->is(exp::Identifier)) {
    // A type name that was read as an identifier is turned into a DataType, so the cast's target
    // has the same kind of node as for built-in types.
    to = data_type_from_str(to->name(), true);
  } else if (to->arg(key::this_).is_member() && to->arg(key::this_).text() == dtype::CHAR &&
             match_token(TT::CHARACTER_SET)) {
    // For `CHAR CHARACTER SET name` the CHAR type is replaced by a CHARACTER_SET type with the
    // set's name as its kind, the same shape parse_convert gives USING.
    to = make(exp::DataType,
              {{key::this_, dtype::CHARACTER_SET}, {key::kind, parse_var_or_string()}});
  }

  Expr* action = parse_var_from_options(tables_->cast_actions, false);
  return build_cast(strict, {{key::this_, this_},
                             {key::to, to},
                             {key::format, fmt},
                             {key::safe, safe_value},
                             {key::action, action},
                             {key::default_, default_}});
}

// Ends in one of three ways, depending on what follows the arguments: an ORDER BY inside the call,
// a WITHIN GROUP after it, or neither. The first two both place the order around the first
// argument, so later code sees one shape.
Expr* Parser::parse_string_agg() {
  Exprs args;
  if (match_token(TT::DISTINCT)) {
    // DISTINCT covers just the first expression. The separator after the comma stays an argument
    // of its own, where `at(args, 1)` finds it.
    Exprs distinct{parse_disjunction()};
    args.push_back(build(exp::Distinct, {{key::expressions, distinct}}));
    if (match_token(TT::COMMA)) {
      for (Expr* arg : parse_csv([&] { return parse_disjunction(); })) args.push_back(arg);
    }
  } else {
    args = parse_csv([&] { return parse_disjunction(); });
  }

  Expr* on_overflow = nullptr;
  if (match_text_seq({"ON", "OVERFLOW"})) {
    // Trino: LISTAGG(expression [, separator] [ON OVERFLOW overflow_behavior])
    if (match_text_seq("ERROR")) {
      on_overflow = var("ERROR");
    } else {
      match_text_seq("TRUNCATE");
      Expr* filler = parse_string();
      // The count is on unless WITHOUT COUNT is written: with neither phrase the first match
      // fails, the second fails too, and its negation gives true.
      bool with_count = match_text_seq({"WITH", "COUNT"}) || !match_text_seq({"WITHOUT", "COUNT"});
      on_overflow = build(exp::OverflowTruncateBehavior,
                          {{key::this_, filler}, {key::with_count, with_count}});
    }
  }

  // Marks the closing parenthesis, so the look beyond it for WITHIN GROUP can be undone.
  int64_t index = token_index;
  if (!match_token(TT::R_PAREN) && !args.empty()) {
    // STRING_AGG(x, sep ORDER BY ...): the order goes through `this`, as WITHIN GROUP does.
    args[0] = parse_limit(parse_order(args[0]));
    return build(exp::GroupConcat, {{key::this_, args[0]}, {key::separator, at(args, 1)}});
  }

  // WITHIN GROUP (ORDER BY ...) is taken here rather than by the window rule, so that the call
  // reads like MySQL's GROUP_CONCAT.
  if (!match_text_seq({"WITHIN", "GROUP"})) {
    // Steps back to the call's closing parenthesis, which parse_function_call still has to match.
    retreat_to(index);
    return validate_expression(from_arg_list(arena(), exp::GroupConcat, args), &args);
  }

  // The caller matches the closing parenthesis.
  match_l_paren();
  // LISTAGG(x, ',') WITHIN GROUP (ORDER BY y) gives an Order by y with x as its `this`, and ',' as
  // the separator.
  Expr* order = parse_order(at(args, 0));
  return build(
      exp::GroupConcat,
      {{key::this_, order}, {key::separator, at(args, 1)}, {key::on_overflow, on_overflow}});
}

// Handles two forms: CONVERT(x USING charset) makes a CHARACTER_SET type with the charset as its
// kind, and CONVERT(x, type) reads an ordinary type. With neither, `to` stays null.
Expr* Parser::parse_convert(bool strict, std::optional<bool> safe) {
  Expr* this_ = parse_bitwise();
  Expr* to = nullptr;
  if (match_token(TT::USING)) {
    to = make(exp::DataType,
              {{key::this_, dtype::CHARACTER_SET}, {key::kind, parse_charset_name()}});
  } else if (match_token(TT::COMMA)) {
    to = parse_types();
  }
  return build_cast(
      strict, {{key::this_, this_}, {key::to, to}, {key::safe, safe ? Value(*safe) : Value()}});
}

// After EVALNAME the element's name is an expression to be computed; otherwise it is an
// identifier, and the word NAME before it is optional. `evalname` is null, not false, in the
// second case.
Expr* Parser::parse_xml_element() {
  Value evalname;
  Expr* this_;
  if (match_text_seq("EVALNAME")) {
    evalname = true;
    this_ = parse_bitwise();
  } else {
    match_text_seq("NAME");
    this_ = parse_id_var();
  }
  Exprs expressions;
  if (match_token(TT::COMMA)) expressions = parse_csv([&] { return parse_bitwise(); });
  return build(exp::XMLElement,
               {{key::this_, this_}, {key::expressions, expressions}, {key::evalname, evalname}});
}

// The clauses are tried in one fixed order: namespaces, row expression, PASSING, RETURNING
// SEQUENCE BY REF, COLUMNS. Those left out give empty lists or false.
Expr* Parser::parse_xml_table() {
  Exprs namespaces;
  Exprs passing;
  Exprs columns;
  if (match_text_seq({"XMLNAMESPACES", "("})) {
    namespaces = parse_xml_namespace();
    match_text_seq({")", ","});
  }
  Expr* this_ = parse_string();
  if (match_text_seq("PASSING")) {
    // BY VALUE is optional, for clarity only.
    match_text_seq({"BY", "VALUE"});
    passing = parse_csv([&] { return parse_column(); });
  }
  bool by_ref = match_text_seq({"RETURNING", "SEQUENCE", "BY", "REF"});
  if (match_text_seq("COLUMNS")) columns = parse_csv([&] { return parse_field_def(); });
  return build(exp::XMLTable, {{key::this_, this_},
                               {key::namespaces, namespaces},
                               {key::passing, passing},
                               {key::columns, columns},
                               {key::by_ref, by_ref}});
}

Exprs Parser::parse_xml_namespace() {
  Exprs namespaces;
  while (true) {
    // DEFAULT 'uri' has no prefix, so no alias is looked for; other entries may be written as
    // 'uri' AS prefix.
    Expr* uri = match_token(TT::DEFAULT) ? parse_string() : parse_optional_alias(parse_string());
    namespaces.push_back(build(exp::XMLNamespace, {{key::this_, uri}}));
    if (!match_token(TT::COMMA)) break;
  }
  return namespaces;
}

// DECODE has two meanings, told apart by the number of arguments: DECODE(b, 'utf-8') decodes with
// a character set, while DECODE(x, 1, 'one') has three and is a chain of comparisons.
Expr* Parser::parse_decode() {
  Exprs args = parse_csv([&] { return parse_disjunction(); });
  if (args.size() < 3) {
    return build(exp::Decode, {{key::this_, at(args, 0)}, {key::charset, at(args, 1)}});
  }
  return build(exp::DecodeCase, {{key::expressions, args}});
}

// KEY, the separator and VALUE are each optional, so `KEY 'a' VALUE 1` and `'a' VALUE 1` give the
// same node. Null is returned only when both sides are missing, as in an empty JSON_OBJECT().
Expr* Parser::parse_json_key_value() {
  match_text_seq("KEY");
  Expr* key_node = parse_column();
  match_set(tables_->json_key_value_separator_tokens);
  match_text_seq("VALUE");
  Expr* value = parse_bitwise();
  if (key_node == nullptr && value == nullptr) return nullptr;
  return build(exp::JSONKeyValue, {{key::this_, key_node}, {key::expression, value}});
}

// Wraps its argument when FORMAT JSON follows and passes it through otherwise. A null argument
// comes back as null without the words being looked for.
Expr* Parser::parse_format_json(Expr* this_) {
  if (this_ == nullptr || !match_text_seq({"FORMAT", "JSON"})) return this_;
  return build(exp::FormatJson, {{key::this_, this_}});
}

Expr* Parser::parse_on_condition() {
  // MySQL says "X ON EMPTY Y ON ERROR" (JSON_VALUE), Oracle the other way round (JSON_EXISTS).
  const TextSet& tokens = tables_->on_condition_tokens;
  // Tries the dialect's fixed words first, then falls back to `DEFAULT <expr> ON <condition>`. A
  // fixed phrase comes back as text, a default as a node.
  auto handling = [&](std::string_view on) -> TextOrNode {
    for (const std::string& value : tokens) {
      if (match_text_seq({value, "ON", on})) return {value + " ON " + std::string(on), nullptr};
    }
    return parse_on_handling(on, {});
  };
  TextOrNode empty;
  TextOrNode error;
  // The clauses are matched one after another, so the order of the calls must follow the dialect's
  // order; a clause that comes too early in the query would be left unread.
  if (dialect().on_condition_empty_before_error) {
    empty = handling("EMPTY");
    error = handling("ERROR");
  } else {
    error = handling("ERROR");
    empty = handling("EMPTY");
  }
  TextOrNode null = handling("NULL");
  // Gives no OnCondition node at all when none of the three clauses was written.
  if (!empty && !error && !null) return nullptr;
  return build(
      exp::OnCondition,
      {{key::empty, value_of(empty)}, {key::error, value_of(error)}, {key::null, value_of(null)}});
}

// Returns text for one of the fixed `values`, a node for DEFAULT, and an empty result with the
// cursor where it was when neither fits.
TextOrNode Parser::parse_on_handling(std::string_view on,
                                     std::initializer_list<std::string_view> values) {
  // "X ON Y" or "DEFAULT <expr> ON Y", e.g. NULL ON NULL.
  for (std::string_view value : values) {
    if (match_text_seq({value, "ON", on})) {
      return {std::string(value) + " ON " + std::string(on), nullptr};
    }
  }
  int64_t index = token_index;
  if (match_token(TT::DEFAULT)) {
    Expr* default_value = parse_bitwise();
    if (match_text_seq({"ON", on})) return {std::nullopt, default_value};
    // The default may belong to another condition. With `DEFAULT 0 ON ERROR`, a first attempt for
    // EMPTY reads `DEFAULT 0` and fails; stepping back lets the attempt for ERROR read it again.
    retreat_to(index);
  }
  return {};
}

// Shared by the plain and the aggregate form; `agg` decides just the class of the node. The
// contents are either a star or key-value pairs, each of which may be followed by FORMAT JSON.
Expr* Parser::parse_json_object(bool agg) {
  Expr* star = parse_star();
  Exprs expressions;
  if (star != nullptr) {
    expressions.push_back(star);
  } else {
    expressions = parse_csv([&] { return parse_format_json(parse_json_key_value()); });
  }
  TextOrNode null_handling = parse_on_handling("NULL", {"NULL", "ABSENT"});

  // Has three states: true for WITH UNIQUE, false for WITHOUT UNIQUE, and null when the query does
  // not say.
  Value unique_keys;
  if (match_text_seq({"WITH", "UNIQUE"})) {
    unique_keys = true;
  } else if (match_text_seq({"WITHOUT", "UNIQUE"})) {
    unique_keys = false;
  }
  match_text_seq("KEYS");

  Expr* return_type = match_text_seq("RETURNING") ? parse_format_json(parse_type()) : nullptr;
  Expr* encoding = match_text_seq("ENCODING") ? parse_var() : nullptr;

  return build(agg ? exp::JSONObjectAgg : exp::JSONObject,
               {{key::expressions, expressions},
                {key::null_handling, value_of(null_handling)},
                {key::unique_keys, unique_keys},
                {key::return_type, return_type},
                {key::encoding, encoding}});
}

// Only the JSON_value_column form, as the reference has it.
Expr* Parser::parse_json_column_def() {
  Expr* this_ = nullptr;
  bool ordinality = false;
  Expr* kind = nullptr;
  bool nested = false;
  // A NESTED entry has no name or type of its own. It carries a path and a further column list,
  // which parse_json_schema reads by calling back into this rule, so nesting can go to any depth.
  if (!match_text_seq("NESTED")) {
    this_ = parse_id_var();
    ordinality = match_pair(TT::FOR, TT::ORDINALITY);
    kind = parse_types(false, false, false);
  } else {
    nested = true;
  }
  bool format_json = match_text_seq({"FORMAT", "JSON"});
  Expr* path = match_text_seq("PATH") ? parse_string() : nullptr;
  Expr* nested_schema = nested ? parse_json_schema() : nullptr;
  return build(exp::JSONColumnDef, {{key::this_, this_},
                                    {key::kind, kind},
                                    {key::path, path},
                                    {key::nested_schema, nested_schema},
                                    {key::ordinality, ordinality},
                                    {key::format_json, format_json}});
}

// Both the word COLUMNS and the parentheses are optional here, because JSON_TABLE and NESTED
// columns share the rule.
Expr* Parser::parse_json_schema() {
  match_text_seq("COLUMNS");
  Exprs expressions = parse_wrapped_csv([&] { return parse_json_column_def(); }, TT::COMMA, true);
  return build(exp::JSONSchema, {{key::expressions, expressions}});
}

// The ON ERROR clause is tried before ON EMPTY, and both stand before the column list.
Expr* Parser::parse_json_table() {
  Expr* this_ = parse_format_json(parse_bitwise());
  Expr* path = match_token(TT::COMMA) ? parse_string() : nullptr;
  TextOrNode error_handling = parse_on_handling("ERROR", {"ERROR", "NULL"});
  TextOrNode empty_handling = parse_on_handling("EMPTY", {"ERROR", "NULL"});
  Expr* schema = parse_json_schema();
  // Made without validation, as the reference does.
  return make(exp::JSONTable, {{key::this_, this_},
                               {key::schema, schema},
                               {key::path, path},
                               {key::error_handling, value_of(error_handling)},
                               {key::empty_handling, value_of(empty_handling)}});
}

// The path is read as an ordinary expression and converted by to_json_path afterwards, so it need
// not be a string literal.
Expr* Parser::parse_json_value() {
  Expr* this_ = parse_bitwise();
  match_token(TT::COMMA);
  Expr* path = parse_bitwise();
  Expr* returning = match_token(TT::RETURNING) ? parse_type() : nullptr;
  Expr* json_path = to_json_path(path);
  Expr* on_condition = parse_on_condition();
  return build(exp::JSONValue, {{key::this_, this_},
                                {key::path, json_path},
                                {key::returning, returning},
                                {key::on_condition, on_condition}});
}

Expr* Parser::parse_match_against() {
  Exprs expressions;
  if (match_text_seq("TABLE")) {
    // SingleStore's MATCH(TABLE t)
    if (Expr* table = parse_table()) expressions.push_back(table);
  } else {
    expressions = parse_csv([&] { return parse_column(); });
  }

  // Crosses from the column list into the parentheses of AGAINST. The call's own closing
  // parenthesis is consumed here, and the one after the modifier is left for parse_function_call.
  match_text_seq({")", "AGAINST", "("});
  Expr* this_ = parse_string();

  std::optional<std::string> modifier;
  // The longer phrase is built in two steps: WITH QUERY EXPANSION may follow the natural language
  // mode or stand alone. Without a modifier the key stays null.
  if (match_text_seq({"IN", "NATURAL", "LANGUAGE", "MODE"})) {
    modifier = "IN NATURAL LANGUAGE MODE";
    if (match_text_seq({"WITH", "QUERY", "EXPANSION"})) *modifier += " WITH QUERY EXPANSION";
  } else if (match_text_seq({"IN", "BOOLEAN", "MODE"})) {
    modifier = "IN BOOLEAN MODE";
  } else if (match_text_seq({"WITH", "QUERY", "EXPANSION"})) {
    modifier = "WITH QUERY EXPANSION";
  }
  return build(exp::MatchAgainst, {{key::this_, this_},
                                   {key::expressions, expressions},
                                   {key::modifier, modifier ? ValueRef(*modifier) : Value()}});
}

Expr* Parser::parse_open_json() {
  Expr* this_ = parse_bitwise();
  Expr* path = match_token(TT::COMMA) ? parse_string() : nullptr;

  auto column_def = [&]() -> Expr* {
    Expr* name = parse_field(true);
    Expr* kind = parse_types();
    Expr* column_path = parse_string();
    bool as_json = match_pair(TT::ALIAS, TT::JSON);
    return build(
        exp::OpenJSONColumnDef,
        {{key::this_, name}, {key::kind, kind}, {key::path, column_path}, {key::as_json, as_json}});
  };

  Value expressions;
  Exprs columns;
  // The pair matches only if WITH comes right after the closing parenthesis; otherwise that
  // parenthesis is left for the caller. When it does match, the one closing the column list is
  // left instead, and `expressions` becomes a list rather than null.
  if (match_pair(TT::R_PAREN, TT::WITH)) {
    match_l_paren();
    columns = parse_csv(column_def);
    expressions = Value::list_in(arena(), columns);
  }
  return build(exp::OpenJSON,
               {{key::this_, this_}, {key::path, path}, {key::expressions, expressions}});
}

// The arguments are read with parse_bitwise, which stops before IN, so `POSITION(a IN b)` is not
// taken for a membership test. There the needle comes first; in the comma form `haystack_first`
// tells the order.
Expr* Parser::parse_position(bool haystack_first) {
  Exprs args = parse_csv([&] { return parse_bitwise(); });
  if (match_token(TT::IN)) {
    Expr* haystack = parse_bitwise();
    return build(exp::StrPosition, {{key::this_, haystack}, {key::substr, at(args, 0)}});
  }
  // POSITION('b', 'abc', 2) with `haystack_first` false gives 'abc' as `this`, 'b' as `substr` and
  // 2 as `position`.
  Expr* haystack = haystack_first ? at(args, 0) : at(args, 1);
  Expr* needle = haystack_first ? at(args, 1) : at(args, 0);
  return build(exp::StrPosition,
               {{key::this_, haystack}, {key::substr, needle}, {key::position, at(args, 2)}});
}

// The arguments of a join hint are table names, so they are read as tables rather than as
// expressions.
Expr* Parser::parse_join_hint(std::string_view func_name) {
  Exprs args = parse_csv([&] { return parse_table(); });
  std::string name = upper(func_name);
  return make(exp::JoinHint, {{key::this_, name}, {key::expressions, args}});
}

Expr* Parser::parse_substring() {
  // Postgres: substring(string [from int] [for int]), in either order.
  Exprs args = parse_csv([&] { return parse_bitwise(); });
  Expr* start = nullptr;
  Expr* length = nullptr;
  while (present(curr_token)) {
    if (match_token(TT::FROM)) {
      start = parse_bitwise();
    } else if (match_token(TT::FOR)) {
      // Arguments are assigned by position, so a length without a start would land in the start's
      // place. SUBSTRING(s FOR 3) therefore becomes s, 1, 3. A FROM that comes later replaces the
      // 1.
      if (start == nullptr) start = number_literal("1");
      length = parse_bitwise();
    } else {
      break;
    }
  }
  // The start goes in before the length, whichever of FROM and FOR came first.
  if (start != nullptr) args.push_back(start);
  if (length != nullptr) args.push_back(length);
  return validate_expression(from_arg_list(arena(), exp::Substring, args), &args);
}

// The result holds the trimmed string in `this` and the characters to remove in `expression`,
// whichever way round the query has them.
Expr* Parser::parse_trim() {
  std::optional<std::string> position;
  Expr* collation = nullptr;
  Expr* expression = nullptr;

  if (match_texts(tables_->trim_types)) position = upper(prev_token->text);

  Expr* this_ = parse_bitwise();
  static const TokenSet separators{TT::FROM, TT::COMMA};
  if (match_set(separators)) {
    // Must be worked out before the next parse, which moves `prev_token` off the separator.
    // TRIM('x' FROM s) is swapped to make s the `this`; TRIM(s, 'x') stays as it is unless the
    // dialect puts the pattern first.
    bool invert_order = prev_token->token_type == TT::FROM || tables_->trim_pattern_first;
    expression = parse_bitwise();
    if (invert_order) std::swap(this_, expression);
  }
  if (match_token(TT::COLLATE)) collation = parse_bitwise();

  return build(exp::Trim, {{key::this_, this_},
                           {key::position, position ? ValueRef(*position) : Value()},
                           {key::expression, expression},
                           {key::collation, collation}});
}

Expr* Parser::parse_normalize() {
  Expr* this_ = parse_bitwise();
  Expr* form = match_token(TT::COMMA) ? parse_var() : nullptr;
  return build(exp::Normalize, {{key::this_, this_}, {key::form, form}});
}

// Covers both CEIL(x, 2), where the second argument is `decimals`, and CEIL(x TO unit), where the
// unit is a plain word.
Expr* Parser::parse_ceil_floor(const NodeClass* expr_type) {
  Exprs args = parse_csv([&] { return parse_lambda(); });
  Expr* to = match_text_seq("TO") ? parse_var() : nullptr;
  // Made without validation, as the reference does.
  return make(expr_type, {{key::this_, at(args, 0)}, {key::decimals, at(args, 1)}, {key::to, to}});
}

Expr* Parser::parse_overlay() {
  // Accepts a comma or the keyword before each part, so OVERLAY(a PLACING b FROM 1 FOR 2) and
  // OVERLAY(a, b, 1, 2) give the same node. A part that is absent is null.
  auto overlay_arg = [&](std::string_view text) -> Expr* {
    return match_token(TT::COMMA) || match_text_seq(text) ? parse_bitwise() : nullptr;
  };
  Expr* this_ = parse_bitwise();
  Expr* expression = overlay_arg("PLACING");
  Expr* from = overlay_arg("FROM");
  Expr* for_ = overlay_arg("FOR");
  return build(
      exp::Overlay,
      {{key::this_, this_}, {key::expression, expression}, {key::from_, from}, {key::for_, for_}});
}

// DISTINCT wraps the first argument alone, so the others keep their places: MAX_BY(DISTINCT x, y,
// 3) still has y as `expression` and 3 as `count`.
Expr* Parser::parse_max_min_by(const NodeClass* expr_type) {
  Exprs args;
  if (match_token(TT::DISTINCT)) {
    Exprs distinct{parse_lambda()};
    args.push_back(build(exp::Distinct, {{key::expressions, distinct}}));
    match_token(TT::COMMA);
  }
  for (Expr* arg : parse_function_args()) args.push_back(arg);
  return build(
      expr_type,
      {{key::this_, at(args, 0)}, {key::expression, at(args, 1)}, {key::count, at(args, 2)}});
}

// Several expressions are joined into one Concat, since the node has a single `this`; an ORDER BY
// stays outside that Concat and a DISTINCT around it.
Expr* Parser::parse_group_concat() {
  Exprs args = parse_csv([&] { return parse_lambda(); });
  bool coalesce = dialect().concat_coalesce;
  auto concat_exprs = [&](Expr* node, const Exprs& exprs) -> Expr* {
    // For DISTINCT a, b the list sits inside the Distinct, so the Concat is put there too.
    // Duplicates are then judged on the joined value.
    if (node != nullptr && node->is(exp::Distinct) && node->expressions().size() > 1) {
      Exprs inner(node->expressions().begin(), node->expressions().end());
      Exprs concat{build(
          exp::Concat, {{key::expressions, inner}, {key::safe, true}, {key::coalesce, coalesce}})};
      node->set(key::expressions, concat);
      return node;
    }
    if (exprs.size() == 1) return exprs[0];
    // Builds from the captured `args`, not from `exprs`, so `args` must already be in its final
    // state when this is called.
    return build(exp::Concat,
                 {{key::expressions, args}, {key::safe, true}, {key::coalesce, coalesce}});
  };

  Expr* this_ = nullptr;
  if (!args.empty()) {
    Expr* order = args.back()->is(exp::Order) ? args.back() : nullptr;
    if (order != nullptr) {
      // ORDER BY took the last expression as its `this`: give it back to the list.
      args.back() = order->this_();
      // With `a, b ORDER BY c` the arguments arrive as a and an Order around b. The last entry has
      // just been set back to b, so the Concat holds a and b, and the Order now sorts that.
      order->set(key::this_, concat_exprs(order->this_(), args));
    }
    this_ = order != nullptr ? order : concat_exprs(args[0], args);
  }
  Expr* separator = match_token(TT::SEPARATOR) ? parse_field() : nullptr;
  return build(exp::GroupConcat, {{key::this_, this_}, {key::separator, separator}});
}

Expr* Parser::parse_initcap() {
  Exprs args = parse_function_args();
  // The delimiters are written into the node when the query gives none, so its meaning does not
  // depend on which dialect reads it later.
  Expr* expr = from_arg_list(arena(), exp::Initcap, args);
  // The dialect's default delimiters, spelled out.
  if (expr->arg(key::expression).is_null()) {
    expr->set(key::expression, string_literal(dialect().initcap_default_delimiter_chars));
  }
  return expr;
}

// ----- windows -----

Exprs Parser::parse_window_clause() {
  if (!match_token(TT::WINDOW)) return {};
  return parse_csv([&] { return parse_named_window(); });
}

Expr* Parser::parse_named_window() { return parse_window(parse_id_var(), true); }

Expr* Parser::parse_respect_or_ignore_nulls(Expr* this_) {
  // The words are looked for only when the current token is an unquoted word, so a quoted
  // identifier spelled "IGNORE" is not taken for the clause.
  if (curr_token->token_type == TT::VAR) {
    if (match_text_seq({"IGNORE", "NULLS"})) return build(exp::IgnoreNulls, {{key::this_, this_}});
    if (match_text_seq({"RESPECT", "NULLS"})) {
      return build(exp::RespectNulls, {{key::this_, this_}});
    }
  }
  return this_;
}

Expr* Parser::parse_having_max(Expr* this_) {
  if (!match_token(TT::HAVING)) return this_;
  match_texts({"MAX", "MIN"});
  // `prev_token` is the word just matched; anything other than MIN counts as MAX.
  bool max = upper(prev_token->text) != "MIN";
  Expr* column = parse_column();
  return build(exp::HavingMax, {{key::this_, this_}, {key::expression, column}, {key::max, max}});
}

// Wraps `this_` in each clause that follows, from the inside out: WITHIN GROUP, FILTER, null
// treatment, then the window. Without any of them it returns `this_` as given. With `alias` set it
// reads a named window, where `this_` is the name and AS takes the place of OVER.
Expr* Parser::parse_window(Expr* this_, bool alias) {
  const ParserTables& t = *tables_;
  // Keeps hold of the original call, because `this_` may be wrapped several times before the
  // comments have to be taken off it.
  Expr* func = this_;
  std::vector<std::string> comments;
  if (func != nullptr) comments.assign(func->comments().begin(), func->comments().end());

  // T-SQL allows OVER (...) after WITHIN GROUP.
  if (match_text_seq({"WITHIN", "GROUP"})) {
    Expr* order = parse_wrapped([&] { return parse_order(); });
    this_ = build(exp::WithinGroup, {{key::this_, this_}, {key::expression, order}});
  }

  if (match_pair(TT::FILTER, TT::L_PAREN)) {
    // The word WHERE is optional inside FILTER; it is consumed here, and parse_where is told so.
    match_token(TT::WHERE);
    Expr* where = parse_where(true);
    this_ = build(exp::Filter, {{key::this_, this_}, {key::expression, where}});
    match_r_paren();
  }

  // FIRST_VALUE(x IGNORE NULLS) OVER ... is read as FIRST_VALUE(x) IGNORE NULLS OVER ...
  if (this_ != nullptr && this_->is(exp::AggFunc) && holds_null_treatment(this_)) {
    Expr* ignore_respect = this_->find({exp::IgnoreNulls, exp::RespectNulls});
    if (ignore_respect != nullptr && ignore_respect != this_) {
      const NodeClass* cls = ignore_respect->cls();
      // Puts the operand in place of the wrapper inside the call. The next line then wraps the
      // whole aggregate in the same class.
      ignore_respect->replace(ignore_respect->this_());
      this_ = build(cls, {{key::this_, this_}});
    }
  }

  this_ = parse_respect_or_ignore_nulls(this_);

  std::optional<std::string> over;
  if (alias) {
    // BigQuery: WINDOW x AS (PARTITION BY ...)
    match_token(TT::ALIAS);
  } else if (!match_set(t.window_before_paren_tokens)) {
    // The usual way out for a call without a window. The comments are still on the call, because
    // they are taken off only below this point.
    return this_;
  } else {
    over = upper(prev_token->text);
  }
  Value over_value = over ? Value::text_in(arena(), *over) : Value();

  // The comments move from the call to the Window node built around it, so that they are not
  // attached twice.
  if (!comments.empty() && func != nullptr) func->pop_comments();

  // `OVER w` refers to a named window and has no body to read.
  if (!match_token(TT::L_PAREN)) {
    Expr* window_alias = parse_id_var(false);
    return build(exp::Window,
                 {{key::this_, this_}, {key::alias, window_alias}, {key::over, over_value}},
                 &comments);
  }

  // Inside the parentheses a name may come first, as in `(w ORDER BY x)`. The token set limits
  // which words can be that name.
  Expr* window_alias = parse_id_var(false, &t.window_alias_tokens);

  // Null when neither word is present, true for FIRST and false for LAST.
  Value first;
  if (match_token(TT::FIRST)) first = true;
  if (match_text_seq("LAST")) first = false;

  auto [partition, order] = parse_partition_and_order();

  static const TokenSet frame_kinds{TT::ROWS, TT::RANGE};
  std::optional<std::string> kind;
  if (match_set(frame_kinds) || match_text_seq("GROUPS")) kind = prev_token->text;

  Expr* spec = nullptr;
  if (kind) {
    match_token(TT::BETWEEN);
    WindowSpecEdge start = parse_window_spec();
    WindowSpecEdge end;
    // Without AND there is a single bound, as in `ROWS 3 PRECEDING`; `end` stays empty and its
    // keys are stored as null.
    if (match_token(TT::AND)) end = parse_window_spec();
    Expr* exclude =
        match_text_seq("EXCLUDE") ? parse_var_from_options(t.window_exclude_options) : nullptr;
    // The text form refers to the edge's own string, so `start` and `end` have to stay alive until
    // the WindowSpec is built.
    auto edge_value = [](const WindowSpecEdge& edge) -> ValueRef {
      return edge.text ? ValueRef(*edge.text) : Value(edge.node);
    };
    auto side_value = [](const WindowSpecEdge& edge) -> ValueRef {
      return edge.side ? ValueRef(*edge.side) : Value();
    };
    spec = build(exp::WindowSpec, {{key::kind, *kind},
                                   {key::start, edge_value(start)},
                                   {key::start_side, side_value(start)},
                                   {key::end, edge_value(end)},
                                   {key::end_side, side_value(end)},
                                   {key::exclude, exclude}});
  }

  match_r_paren();

  Expr* window = build(exp::Window,
                       {{key::this_, this_},
                        {key::partition_by, partition},
                        {key::order, order},
                        {key::spec, spec},
                        {key::alias, window_alias},
                        {key::over, over_value},
                        {key::first, first}},
                       &comments);

  // Oracle's FIRST/LAST: aggregate KEEP (...) OVER (...)
  if (match_set(t.window_before_paren_tokens, false)) return parse_window(window, alias);
  return window;
}

// PARTITION BY has to come before ORDER BY; either may be absent.
std::pair<Exprs, Expr*> Parser::parse_partition_and_order() {
  Exprs partition = parse_partition_by();
  Expr* order = parse_order();
  return {partition, order};
}

// Reads one bound of a frame. Fixed bounds are returned as text and others as a node, with the
// direction kept separately: `3 PRECEDING` gives the node 3 and the side PRECEDING, while CURRENT
// ROW normally has no side.
WindowSpecEdge Parser::parse_window_spec() {
  match_token(TT::BETWEEN);
  WindowSpecEdge edge;
  if (match_text_seq("UNBOUNDED")) {
    edge.text = "UNBOUNDED";
  } else if (match_text_seq({"CURRENT", "ROW"})) {
    edge.text = "CURRENT ROW";
  } else {
    edge.node = parse_bitwise();
  }
  if (match_texts(tables_->window_sides)) edge.side = prev_token->text;
  return edge;
}

}  // namespace sqlkit
