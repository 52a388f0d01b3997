// DML: INSERT in all its forms, ON CONFLICT, RETURNING, UPDATE, DELETE, MERGE, multi-table
// INSERT, LOAD and COPY. An optional clause the reference reads as `keyword and parse()` is stored
// as False when its keyword is absent, as there, so that argument order matches.
#include <optional>
#include <string>
#include <vector>

#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

// Turns the tokens of INSERT, UPDATE, DELETE, MERGE, LOAD and COPY statements into tree nodes. The
// rules share one cursor: a successful match consumes its tokens and leaves the last one in
// prev_token, while a match given false only peeks. Clauses are often parsed inside the braced
// argument list of build(), which C++ evaluates from left to right, so the order of the keys there
// is the order in which clauses are accepted. parse_insert hands over to the multi-table rule
// after FIRST or ALL, and the RETURNING rule serves INSERT, UPDATE, DELETE and MERGE alike. LOAD
// and COPY fall back to a plain command for input they don't cover.
Expr* Parser::parse_multitable_inserts(const std::vector<std::string>* comments) {
  // prev_token is still the FIRST or ALL that the caller matched, and the next match would replace
  // it, so the kind has to be taken before anything else is read.
  std::string kind = upper(prev_token->text);
  Exprs expressions;

  auto parse_conditional_insert = [&]() -> Expr* {
    Expr* condition = nullptr;
    if (match_token(TokenType::WHEN)) {
      condition = parse_disjunction();
      match_token(TokenType::THEN);
    }
    bool else_ = match_token(TokenType::ELSE);
    // A branch without INTO ends the loop below, which is how the query after the last branch is
    // left for the source. One WHEN may be followed by several INTO branches: in WHEN a > 1 THEN
    // INTO t INTO u, the insert for t carries the condition and the one for u has none.
    if (!match_token(TokenType::INTO)) return nullptr;

    Expr* table = parse_table(true);
    Expr* insert =
        build(exp::Insert, {{key::this_, table}, {key::expression, parse_derived_table_values()}});
    return build(exp::ConditionalInsert,
                 {{key::this_, insert}, {key::expression, condition}, {key::else_, Value(else_)}});
  };

  for (Expr* insert = parse_conditional_insert(); insert != nullptr;
       insert = parse_conditional_insert()) {
    expressions.push_back(insert);
  }

  return build(exp::MultitableInserts,
               {{key::kind, kind}, {key::expressions, expressions}, {key::source, parse_table()}},
               comments);
}

Expr* Parser::parse_insert() {
  std::vector<std::string> comments;
  Expr* hint = parse_hint();
  bool overwrite = match_token(TokenType::OVERWRITE);
  bool ignore = match_token(TokenType::IGNORE);
  bool local = match_text_seq("LOCAL");
  Value alternative;
  Value is_function;
  Expr* this_ = nullptr;

  if (match_text_seq("DIRECTORY")) {
    Expr* path = parse_var_or_string();
    this_ = build(exp::Directory, {{key::this_, path},
                                   {key::local, Value(local)},
                                   {key::row_format, parse_row_format(true)}});
  } else {
    if (match_set(TokenSet{TokenType::FIRST, TokenType::ALL})) {
      comments.insert(comments.end(), prev_comments().begin(), prev_comments().end());
      return parse_multitable_inserts(&comments);
    }
    if (match_token(TokenType::OR)) {
      // Three outcomes are kept apart: the value stays empty without OR, holds the matched word
      // when it is one of insert_alternatives, and is False when OR is followed by something else.
      alternative = match_texts(tables_->insert_alternatives)
                        ? Value::text_in(arena(), prev_token->text)
                        : Value(false);
    }
    match_token(TokenType::INTO);
    // Taken right after the attempt at INTO, since matching TABLE or FUNCTION next would make
    // prev_comments() refer to another token.
    comments.insert(comments.end(), prev_comments().begin(), prev_comments().end());
    match_token(TokenType::TABLE);
    bool function = match_token(TokenType::FUNCTION);
    is_function = Value(function);
    this_ = function ? parse_function() : parse_insert_table();
  }

  // T-SQL allows RETURNING before the source.
  Expr* returning = parse_returning();

  // A lambda, so that it runs at its place in the list below, after clauses such as PARTITION and
  // SETTINGS and before ON CONFLICT. A VALUES list is tried first and a query only if there is
  // none.
  auto source = [&] {
    Expr* values = parse_derived_table_values();
    return values != nullptr ? values : parse_ddl_select();
  };
  // Moving an entry changes the accepted grammar, not just the argument order. RETURNING is tried
  // again after ON CONFLICT only if it was not found ahead of the source.
  return build(
      exp::Insert,
      {{key::hint, hint},
       {key::is_function, is_function},
       {key::this_, this_},
       {key::stored, match_text_seq("STORED") ? Value(parse_stored()) : Value(false)},
       {key::by_name, Value(match_text_seq({"BY", "NAME"}))},
       {key::exists, Value(parse_exists())},
       {key::where, match_pair(TokenType::REPLACE, TokenType::WHERE) ? Value(parse_disjunction())
                                                                     : Value(false)},
       {key::partition,
        match_token(TokenType::PARTITION_BY) ? Value(parse_partitioned_by()) : Value(false)},
       {key::settings,
        match_text_seq("SETTINGS") ? Value(parse_settings_property()) : Value(false)},
       {key::default_, Value(match_text_seq({"DEFAULT", "VALUES"}))},
       {key::expression, source()},
       {key::conflict, parse_on_conflict()},
       {key::returning, returning != nullptr ? returning : parse_returning()},
       {key::overwrite, Value(overwrite)},
       {key::alternative, alternative},
       {key::ignore, Value(ignore)},
       {key::source, match_token(TokenType::TABLE) ? Value(parse_table()) : Value(false)}},
      &comments);
}

Expr* Parser::parse_insert_table() {
  Expr* this_ = parse_table(true, false, nullptr, false, false, true);
  // An alias is read only after an explicit AS, which is peeked at because parse_table_alias
  // consumes it. With a column list, as in t (a), the result is a Schema and not a Table, so this
  // step is skipped.
  if (this_ != nullptr && this_->is(exp::Table) && match_token(TokenType::ALIAS, false)) {
    this_->set(key::alias, parse_table_alias());
  }
  return this_;
}

Expr* Parser::parse_on_conflict() {
  bool conflict = match_text_seq({"ON", "CONFLICT"});
  // Relies on the attempt above giving ON back when CONFLICT does not follow it.
  bool duplicate = match_text_seq({"ON", "DUPLICATE", "KEY"});
  if (!conflict && !duplicate) return nullptr;

  // Unset means that no key list was written, which is stored as an empty value and not as an
  // empty list.
  std::optional<Exprs> conflict_keys;
  Expr* constraint = nullptr;
  if (conflict) {
    if (match_text_seq({"ON", "CONSTRAINT"})) {
      constraint = parse_id_var();
    } else if (match_token(TokenType::L_PAREN)) {
      conflict_keys = parse_csv([&] { return parse_id_var(); });
      match_r_paren();
    }
  }

  // A WHERE here, before the action, belongs to the conflict target; one after the assignments
  // limits the update. In ON CONFLICT (a) WHERE b > 0 DO UPDATE SET c = 1 WHERE d, the first
  // becomes index_predicate and the second where.
  Expr* index_predicate = parse_where();
  Expr* action = parse_var_from_options(tables_->conflict_actions);
  std::optional<Exprs> expressions;
  // Looks at the last token of the action just read, so nothing may be matched between the two
  // steps. SET is optional because MySQL's ON DUPLICATE KEY UPDATE lists the assignments directly.
  if (prev_token->token_type == TokenType::UPDATE) {
    match_token(TokenType::SET);
    expressions = parse_csv([&] { return parse_equality(); });
  }

  return build(exp::OnConflict,
               {{key::duplicate, Value(duplicate)},
                {key::expressions, expressions ? ValueRef(*expressions) : Value()},
                {key::action, action},
                {key::conflict_keys, conflict_keys ? ValueRef(*conflict_keys) : Value()},
                {key::index_predicate, index_predicate},
                {key::constraint, constraint},
                {key::where, parse_where()}});
}

// Returns null without consuming anything when the keyword is absent, which lets callers try it at
// more than one position.
Expr* Parser::parse_returning() {
  if (!match_token(TokenType::RETURNING)) return nullptr;
  Exprs expressions = parse_csv([&] { return parse_expression(); });
  return build(exp::Returning, {{key::expressions, expressions},
                                {key::into, match_token(TokenType::INTO) ? Value(parse_table_part())
                                                                         : Value(false)}});
}

Expr* Parser::parse_load() {
  if (!match_text_seq("DATA")) return parse_as_command(prev_token);

  bool local = match_text_seq("LOCAL");
  match_text_seq("INPATH");
  Expr* inpath = parse_string();
  bool overwrite = match_token(TokenType::OVERWRITE);
  Value temp;
  if (match_token(TokenType::INTO)) {
    // Stays empty when there is no INTO, and is False when INTO comes without TEMPORARY.
    temp = Value(match_token(TokenType::TEMPORARY));
    match_token(TokenType::TABLE);
  }

  return build(
      exp::LoadData,
      {{key::this_, parse_table(true)},
       {key::local, Value(local)},
       {key::overwrite, Value(overwrite)},
       {key::temp, temp},
       {key::inpath, inpath},
       {key::files,
        match_text_seq({"FROM", "FILES"})
            ? Value(make(exp::Properties, {{key::expressions, parse_wrapped_properties()}}))
            : Value(false)},
       {key::partition, parse_partition_list()},
       {key::input_format, match_text_seq("INPUTFORMAT") ? Value(parse_string()) : Value(false)},
       {key::serde, match_text_seq("SERDE") ? Value(parse_string()) : Value(false)}});
}

Expr* Parser::parse_delete() {
  Expr* hint = parse_hint();

  // MySQL's multiple-table syntax names the tables to delete from before FROM.
  Exprs tables;
  // FROM is only peeked at, because the list below consumes it to decide whether to read the main
  // table. DELETE a, b FROM c gives tables [a, b] and this c; DELETE FROM c leaves tables empty.
  if (!match_token(TokenType::FROM, false)) tables = parse_csv([&] { return parse_table(); });

  Expr* returning = parse_returning();

  return build(
      exp::Delete,
      {{key::hint, hint},
       {key::tables, tables.empty() ? Value() : ValueRef(tables)},
       {key::this_, match_token(TokenType::FROM) ? Value(parse_table(false, true)) : Value(false)},
       {key::using_, match_token(TokenType::USING)
                         ? ValueRef(parse_csv([&] { return parse_table(false, true); }))
                         : Value(false)},
       {key::cluster, match_token(TokenType::ON) ? Value(parse_on_property()) : Value(false)},
       {key::where, parse_where()},
       {key::returning, returning != nullptr ? returning : parse_returning()},
       {key::order, parse_order()},
       {key::limit, parse_limit()}});
}

Expr* Parser::parse_update() {
  Expr* hint = parse_hint();
  Expr* update = make(
      exp::Update,
      {{key::hint, hint}, {key::this_, parse_table(false, true, &tables_->update_alias_tokens)}});

  // Accepts the clauses in whatever order they come. Each branch consumes at least its keyword, so
  // the loop advances, and the first token that starts none of them is left to the caller.
  while (present(curr_token)) {
    if (match_token(TokenType::SET)) {
      update->set(key::expressions, parse_csv([&] { return parse_equality(); }));
    } else if (match_token(TokenType::RETURNING, false)) {
      update->set(key::returning, parse_returning());
    } else if (match_token(TokenType::FROM, false)) {
      Expr* from = parse_from(true);
      Expr* table = from != nullptr ? from->this_() : nullptr;
      // Joins that follow a derived table, as in FROM (SELECT 1) AS x JOIN y, are attached to the
      // subquery itself.
      if (table != nullptr && table->is(exp::Subquery) && match_token(TokenType::JOIN, false)) {
        Exprs joins = parse_joins();
        table->set(key::joins, joins.empty() ? Value() : ValueRef(joins));
      }
      update->set(key::from_, from);
    } else if (match_token(TokenType::WHERE, false)) {
      update->set(key::where, parse_where());
    } else if (match_token(TokenType::ORDER_BY, false)) {
      update->set(key::order, parse_order());
    } else if (match_token(TokenType::LIMIT, false)) {
      update->set(key::limit, parse_limit());
    } else {
      break;
    }
  }
  return expression(update);
}

Expr* Parser::parse_merge() {
  match_token(TokenType::INTO);
  Expr* target = parse_table();
  if (target != nullptr && match_token(TokenType::ALIAS, false)) {
    target->set(key::alias, parse_table_alias());
  }

  match_token(TokenType::USING);
  Expr* using_ = parse_table();

  return build(
      exp::Merge,
      {{key::this_, target},
       {key::using_, using_},
       {key::on, match_token(TokenType::ON) ? Value(parse_disjunction()) : Value(false)},
       {key::using_cond,
        match_token(TokenType::USING) ? ValueRef(parse_using_identifiers()) : Value(false)},
       {key::whens, parse_when_matched()},
       {key::returning, parse_returning()}});
}

Expr* Parser::parse_when_matched() {
  Exprs whens;

  while (match_token(TokenType::WHEN)) {
    bool matched = !match_token(TokenType::NOT);
    match_text_seq("MATCHED");
    Value source;
    if (match_text_seq({"BY", "TARGET"})) {
      source = Value(false);
    } else {
      // True for BY SOURCE only. BY TARGET and a plain WHEN NOT MATCHED are both stored as False.
      source = Value(match_text_seq({"BY", "SOURCE"}));
    }
    Expr* condition = match_token(TokenType::AND) ? parse_disjunction() : nullptr;

    match_token(TokenType::THEN);

    Expr* then = nullptr;
    if (match_token(TokenType::INSERT)) {
      // INSERT * and UPDATE * have no column list, so the star itself takes the place of the
      // columns or assignments.
      Expr* star = parse_star();
      if (star != nullptr) {
        then = build(exp::Insert, {{key::this_, star}});
      } else {
        Expr* columns = match_text_seq("ROW") ? var("ROW") : parse_value(false);
        Value values = match_text_seq("VALUES") ? Value(parse_value()) : Value(false);
        then =
            build(exp::Insert,
                  {{key::this_, columns}, {key::expression, values}, {key::where, parse_where()}});
      }
    } else if (match_token(TokenType::UPDATE)) {
      Expr* star = parse_star();
      if (star != nullptr) {
        then = build(exp::Update, {{key::expressions, star}});
      } else {
        Exprs assignments;
        bool set = match_token(TokenType::SET);
        if (set) assignments = parse_csv([&] { return parse_equality(); });
        then = build(exp::Update, {{key::expressions, set ? ValueRef(assignments) : Value(false)},
                                   {key::where, parse_where()}});
      }
    } else if (match_token(TokenType::DELETE)) {
      then = build(exp::Var, {{key::this_, prev_token->text}});
    } else {
      // Any other action is looked up in the same options that ON CONFLICT uses.
      then = parse_var_from_options(tables_->conflict_actions);
    }

    whens.push_back(build(exp::When, {{key::matched, Value(matched)},
                                      {key::source, source},
                                      {key::condition, condition},
                                      {key::then, then}}));
  }
  return build(exp::Whens, {{key::expressions, whens}});
}

Expr* Parser::parse_with_operator() {
  Expr* this_ = parse_ordered([&] { return parse_opclass(); });
  if (!match_token(TokenType::WITH)) return this_;
  // Any token is accepted as the operator, reserved ones included, because it is usually a symbol,
  // as in PostgreSQL's EXCLUDE (c WITH &&).
  Expr* op = parse_var(true, &tables_->reserved_tokens);
  return build(exp::WithOperator, {{key::this_, this_}, {key::op, op}});
}

Exprs Parser::parse_wrapped_options() {
  match_token(TokenType::EQ);
  match_token(TokenType::L_PAREN);

  Exprs opts;
  while (present(curr_token) && !match_token(TokenType::R_PAREN)) {
    Parsed option;
    if (match_text_seq({"FORMAT_NAME", "="})) {
      // Snowflake and T-SQL name a file format by an identifier too.
      option = parse_format_name();
    } else {
      option = parse_property();
    }
    // An empty list is a valid option that adds nothing; an empty single result means nothing
    // could be read. The break matters when raise_error only records the problem, since the same
    // token would come up again.
    if (option.empty() && !option.is_list) {
      raise_error("Unable to parse option");
      break;
    }
    for (Expr* node : option.nodes()) opts.push_back(node);
  }
  return opts;
}

Exprs Parser::parse_copy_parameters() {
  bool comma_separated = dialect().copy_params_are_csv;

  Exprs options;
  // The closing parenthesis is left in place for parse_wrapped, which called this rule and matches
  // it.
  while (present(curr_token) && !match_token(TokenType::R_PAREN, false)) {
    // Below IMMEDIATE an option that cannot be read is only recorded: stop rather than loop
    // forever on the token that is not consumed (the reference never returns there).
    int64_t start = token_index;
    Expr* option = parse_var(true);
    // Saved now because matching = or AS below replaces prev_token.
    std::string prev = upper(prev_token->text);

    // Dialects separate an option from its value by white space, "=" or AS.
    match_token(TokenType::EQ);
    match_token(TokenType::ALIAS);

    Expr* param = build(exp::CopyParameter, {{key::this_, option}});

    if (tables_->copy_into_varlen_options.contains(prev) &&
        match_token(TokenType::L_PAREN, false)) {
      // Snowflake's FILE_FORMAT, Databricks' COPY and FORMAT options.
      param->set(key::expressions, parse_wrapped_options());
    } else if (prev == "FILE_FORMAT") {
      // T-SQL's external file format.
      param->set(key::expression, parse_field());
    } else if (prev == "FORMAT" && prev_token->token_type == TokenType::ALIAS &&
               match_texts({"AVRO", "JSON"})) {
      param->set(key::this_, var("FORMAT AS " + upper(prev_token->text)));
      param->set(key::expression, parse_field());
    } else {
      Expr* value = parse_unquoted_field();
      param->set(key::expression, value != nullptr ? value : parse_brackets());
    }

    options.push_back(param);

    if (comma_separated) match_token(TokenType::COMMA);
    if (token_index == start) break;
  }
  return options;
}

Expr* Parser::parse_credentials() {
  // A node is returned even if no clause matches. The clauses are tried once each in this fixed
  // order, so one that comes out of order is left for the parameter list.
  Expr* expr = build(exp::Credentials);

  if (match_text_seq({"STORAGE_INTEGRATION", "="})) expr->set(key::storage, parse_field());
  if (match_text_seq("CREDENTIALS")) {
    // Snowflake: CREDENTIALS = (...); Redshift: CREDENTIALS <string>.
    if (match_token(TokenType::EQ)) {
      expr->set(key::credentials, parse_wrapped_options());
    } else {
      expr->set(key::credentials, parse_field());
    }
  }
  if (match_text_seq("ENCRYPTION")) expr->set(key::encryption, parse_wrapped_options());
  if (match_text_seq("IAM_ROLE")) {
    expr->set(key::iam_role,
              match_token(TokenType::DEFAULT) ? var(prev_token->text) : parse_field());
  }
  if (match_text_seq("REGION")) expr->set(key::region, parse_field());
  return expr;
}

Expr* Parser::parse_file_location() { return parse_field(); }

Expr* Parser::parse_copy() {
  // Keeps the COPY token, so that the whole statement can be reread as a command if tokens remain
  // at the end.
  const Token* start = prev_token;

  match_token(TokenType::INTO);

  Expr* this_ =
      match_token(TokenType::L_PAREN, false) ? parse_select(true, false, false) : parse_table(true);

  // True for loading, which is also assumed when neither word is present; False only after TO.
  bool kind = match_token(TokenType::FROM) || !match_text_seq("TO");

  Exprs files = parse_csv([&] { return parse_file_location(); });
  if (match_token(TokenType::EQ, false)) {
    // The last "file" was the name of a parameter assignment (Snowflake): give it back to the
    // parameter list.
    advance_cursor(-1);
    files.clear();
  }

  Expr* credentials = parse_credentials();

  match_text_seq("WITH");

  Exprs params = parse_wrapped([&] { return parse_copy_parameters(); }, true);

  if (present(curr_token)) return parse_as_command(start);

  return build(exp::Copy, {{key::this_, this_},
                           {key::kind, Value(kind)},
                           {key::credentials, credentials},
                           {key::files, files},
                           {key::params, params}});
}

}  // namespace sqlkit
