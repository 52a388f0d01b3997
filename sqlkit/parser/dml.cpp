// DML: INSERT in all its forms, ON CONFLICT, RETURNING, UPDATE, DELETE, MERGE, multi-table
// INSERT, LOAD and COPY. An optional clause the reference reads as `keyword and parse()` is stored
// as False when its keyword is absent, as there, so that argument order matches.
#include <optional>
#include <string>
#include <vector>

#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

Expr* Parser::_parse_multitable_inserts(const std::vector<std::string>* comments) {
  std::string kind = upper(_prev->text);
  Exprs expressions;

  auto parse_conditional_insert = [&]() -> Expr* {
    Expr* condition = nullptr;
    if (_match(TokenType::WHEN)) {
      condition = _parse_disjunction();
      _match(TokenType::THEN);
    }
    bool else_ = _match(TokenType::ELSE);
    if (!_match(TokenType::INTO)) return nullptr;

    Expr* table = _parse_table(true);
    Expr* insert =
        build(exp::Insert, {{key::this_, table}, {key::expression, _parse_derived_table_values()}});
    return build(exp::ConditionalInsert,
                 {{key::this_, insert}, {key::expression, condition}, {key::else_, Value(else_)}});
  };

  for (Expr* insert = parse_conditional_insert(); insert != nullptr;
       insert = parse_conditional_insert()) {
    expressions.push_back(insert);
  }

  return build(exp::MultitableInserts,
               {{key::kind, kind}, {key::expressions, expressions}, {key::source, _parse_table()}},
               comments);
}

Expr* Parser::_parse_insert() {
  std::vector<std::string> comments;
  Expr* hint = _parse_hint();
  bool overwrite = _match(TokenType::OVERWRITE);
  bool ignore = _match(TokenType::IGNORE);
  bool local = _match_text_seq("LOCAL");
  Value alternative;
  Value is_function;
  Expr* this_ = nullptr;

  if (_match_text_seq("DIRECTORY")) {
    Expr* path = _parse_var_or_string();
    this_ = build(exp::Directory, {{key::this_, path},
                                   {key::local, Value(local)},
                                   {key::row_format, _parse_row_format(true)}});
  } else {
    if (_match_set(TokenSet{TokenType::FIRST, TokenType::ALL})) {
      comments.insert(comments.end(), _prev_comments().begin(), _prev_comments().end());
      return _parse_multitable_inserts(&comments);
    }
    if (_match(TokenType::OR)) {
      alternative = _match_texts(tables_->insert_alternatives)
                        ? Value::text_in(arena(), _prev->text)
                        : Value(false);
    }
    _match(TokenType::INTO);
    comments.insert(comments.end(), _prev_comments().begin(), _prev_comments().end());
    _match(TokenType::TABLE);
    bool function = _match(TokenType::FUNCTION);
    is_function = Value(function);
    this_ = function ? _parse_function() : _parse_insert_table();
  }

  // T-SQL allows RETURNING before the source.
  Expr* returning = _parse_returning();

  auto source = [&] {
    Expr* values = _parse_derived_table_values();
    return values != nullptr ? values : _parse_ddl_select();
  };
  return build(
      exp::Insert,
      {{key::hint, hint},
       {key::is_function, is_function},
       {key::this_, this_},
       {key::stored, _match_text_seq("STORED") ? Value(_parse_stored()) : Value(false)},
       {key::by_name, Value(_match_text_seq({"BY", "NAME"}))},
       {key::exists, Value(_parse_exists())},
       {key::where, _match_pair(TokenType::REPLACE, TokenType::WHERE) ? Value(_parse_disjunction())
                                                                      : Value(false)},
       {key::partition,
        _match(TokenType::PARTITION_BY) ? Value(_parse_partitioned_by()) : Value(false)},
       {key::settings,
        _match_text_seq("SETTINGS") ? Value(_parse_settings_property()) : Value(false)},
       {key::default_, Value(_match_text_seq({"DEFAULT", "VALUES"}))},
       {key::expression, source()},
       {key::conflict, _parse_on_conflict()},
       {key::returning, returning != nullptr ? returning : _parse_returning()},
       {key::overwrite, Value(overwrite)},
       {key::alternative, alternative},
       {key::ignore, Value(ignore)},
       {key::source, _match(TokenType::TABLE) ? Value(_parse_table()) : Value(false)}},
      &comments);
}

Expr* Parser::_parse_insert_table() {
  Expr* this_ = _parse_table(true, false, nullptr, false, false, true);
  if (this_ != nullptr && this_->is(exp::Table) && _match(TokenType::ALIAS, false)) {
    this_->set(key::alias, _parse_table_alias());
  }
  return this_;
}

Expr* Parser::_parse_on_conflict() {
  bool conflict = _match_text_seq({"ON", "CONFLICT"});
  bool duplicate = _match_text_seq({"ON", "DUPLICATE", "KEY"});
  if (!conflict && !duplicate) return nullptr;

  std::optional<Exprs> conflict_keys;
  Expr* constraint = nullptr;
  if (conflict) {
    if (_match_text_seq({"ON", "CONSTRAINT"})) {
      constraint = _parse_id_var();
    } else if (_match(TokenType::L_PAREN)) {
      conflict_keys = _parse_csv([&] { return _parse_id_var(); });
      _match_r_paren();
    }
  }

  Expr* index_predicate = _parse_where();
  Expr* action = _parse_var_from_options(tables_->conflict_actions);
  std::optional<Exprs> expressions;
  if (_prev->token_type == TokenType::UPDATE) {
    _match(TokenType::SET);
    expressions = _parse_csv([&] { return _parse_equality(); });
  }

  return build(exp::OnConflict,
               {{key::duplicate, Value(duplicate)},
                {key::expressions, expressions ? ValueRef(*expressions) : Value()},
                {key::action, action},
                {key::conflict_keys, conflict_keys ? ValueRef(*conflict_keys) : Value()},
                {key::index_predicate, index_predicate},
                {key::constraint, constraint},
                {key::where, _parse_where()}});
}

Expr* Parser::_parse_returning() {
  if (!_match(TokenType::RETURNING)) return nullptr;
  Exprs expressions = _parse_csv([&] { return _parse_expression(); });
  return build(exp::Returning,
               {{key::expressions, expressions},
                {key::into, _match(TokenType::INTO) ? Value(_parse_table_part()) : Value(false)}});
}

Expr* Parser::_parse_load() {
  if (!_match_text_seq("DATA")) return _parse_as_command(_prev);

  bool local = _match_text_seq("LOCAL");
  _match_text_seq("INPATH");
  Expr* inpath = _parse_string();
  bool overwrite = _match(TokenType::OVERWRITE);
  Value temp;
  if (_match(TokenType::INTO)) {
    temp = Value(_match(TokenType::TEMPORARY));
    _match(TokenType::TABLE);
  }

  return build(
      exp::LoadData,
      {{key::this_, _parse_table(true)},
       {key::local, Value(local)},
       {key::overwrite, Value(overwrite)},
       {key::temp, temp},
       {key::inpath, inpath},
       {key::files,
        _match_text_seq({"FROM", "FILES"})
            ? Value(make(exp::Properties, {{key::expressions, _parse_wrapped_properties()}}))
            : Value(false)},
       {key::partition, _parse_partition()},
       {key::input_format, _match_text_seq("INPUTFORMAT") ? Value(_parse_string()) : Value(false)},
       {key::serde, _match_text_seq("SERDE") ? Value(_parse_string()) : Value(false)}});
}

Expr* Parser::_parse_delete() {
  Expr* hint = _parse_hint();

  // MySQL's multiple-table syntax names the tables to delete from before FROM.
  Exprs tables;
  if (!_match(TokenType::FROM, false)) tables = _parse_csv([&] { return _parse_table(); });

  Expr* returning = _parse_returning();

  return build(
      exp::Delete,
      {{key::hint, hint},
       {key::tables, tables.empty() ? Value() : ValueRef(tables)},
       {key::this_, _match(TokenType::FROM) ? Value(_parse_table(false, true)) : Value(false)},
       {key::using_, _match(TokenType::USING)
                         ? ValueRef(_parse_csv([&] { return _parse_table(false, true); }))
                         : Value(false)},
       {key::cluster, _match(TokenType::ON) ? Value(_parse_on_property()) : Value(false)},
       {key::where, _parse_where()},
       {key::returning, returning != nullptr ? returning : _parse_returning()},
       {key::order, _parse_order()},
       {key::limit, _parse_limit()}});
}

Expr* Parser::_parse_update() {
  Expr* hint = _parse_hint();
  Expr* update = make(
      exp::Update,
      {{key::hint, hint}, {key::this_, _parse_table(false, true, &tables_->update_alias_tokens)}});

  while (present(_curr)) {
    if (_match(TokenType::SET)) {
      update->set(key::expressions, _parse_csv([&] { return _parse_equality(); }));
    } else if (_match(TokenType::RETURNING, false)) {
      update->set(key::returning, _parse_returning());
    } else if (_match(TokenType::FROM, false)) {
      Expr* from = _parse_from(true);
      Expr* table = from != nullptr ? from->this_() : nullptr;
      if (table != nullptr && table->is(exp::Subquery) && _match(TokenType::JOIN, false)) {
        Exprs joins = _parse_joins();
        table->set(key::joins, joins.empty() ? Value() : ValueRef(joins));
      }
      update->set(key::from_, from);
    } else if (_match(TokenType::WHERE, false)) {
      update->set(key::where, _parse_where());
    } else if (_match(TokenType::ORDER_BY, false)) {
      update->set(key::order, _parse_order());
    } else if (_match(TokenType::LIMIT, false)) {
      update->set(key::limit, _parse_limit());
    } else {
      break;
    }
  }
  return expression(update);
}

Expr* Parser::_parse_merge() {
  _match(TokenType::INTO);
  Expr* target = _parse_table();
  if (target != nullptr && _match(TokenType::ALIAS, false)) {
    target->set(key::alias, _parse_table_alias());
  }

  _match(TokenType::USING);
  Expr* using_ = _parse_table();

  return build(exp::Merge,
               {{key::this_, target},
                {key::using_, using_},
                {key::on, _match(TokenType::ON) ? Value(_parse_disjunction()) : Value(false)},
                {key::using_cond,
                 _match(TokenType::USING) ? ValueRef(_parse_using_identifiers()) : Value(false)},
                {key::whens, _parse_when_matched()},
                {key::returning, _parse_returning()}});
}

Expr* Parser::_parse_when_matched() {
  Exprs whens;

  while (_match(TokenType::WHEN)) {
    bool matched = !_match(TokenType::NOT);
    _match_text_seq("MATCHED");
    Value source;
    if (_match_text_seq({"BY", "TARGET"})) {
      source = Value(false);
    } else {
      source = Value(_match_text_seq({"BY", "SOURCE"}));
    }
    Expr* condition = _match(TokenType::AND) ? _parse_disjunction() : nullptr;

    _match(TokenType::THEN);

    Expr* then = nullptr;
    if (_match(TokenType::INSERT)) {
      Expr* star = _parse_star();
      if (star != nullptr) {
        then = build(exp::Insert, {{key::this_, star}});
      } else {
        Expr* columns = _match_text_seq("ROW") ? var("ROW") : _parse_value(false);
        Value values = _match_text_seq("VALUES") ? Value(_parse_value()) : Value(false);
        then =
            build(exp::Insert,
                  {{key::this_, columns}, {key::expression, values}, {key::where, _parse_where()}});
      }
    } else if (_match(TokenType::UPDATE)) {
      Expr* star = _parse_star();
      if (star != nullptr) {
        then = build(exp::Update, {{key::expressions, star}});
      } else {
        Exprs assignments;
        bool set = _match(TokenType::SET);
        if (set) assignments = _parse_csv([&] { return _parse_equality(); });
        then = build(exp::Update, {{key::expressions, set ? ValueRef(assignments) : Value(false)},
                                   {key::where, _parse_where()}});
      }
    } else if (_match(TokenType::DELETE)) {
      then = build(exp::Var, {{key::this_, _prev->text}});
    } else {
      then = _parse_var_from_options(tables_->conflict_actions);
    }

    whens.push_back(build(exp::When, {{key::matched, Value(matched)},
                                      {key::source, source},
                                      {key::condition, condition},
                                      {key::then, then}}));
  }
  return build(exp::Whens, {{key::expressions, whens}});
}

Expr* Parser::_parse_with_operator() {
  Expr* this_ = _parse_ordered([&] { return _parse_opclass(); });
  if (!_match(TokenType::WITH)) return this_;
  Expr* op = _parse_var(true, &tables_->reserved_tokens);
  return build(exp::WithOperator, {{key::this_, this_}, {key::op, op}});
}

Exprs Parser::_parse_wrapped_options() {
  _match(TokenType::EQ);
  _match(TokenType::L_PAREN);

  Exprs opts;
  while (present(_curr) && !_match(TokenType::R_PAREN)) {
    Parsed option;
    if (_match_text_seq({"FORMAT_NAME", "="})) {
      // Snowflake and T-SQL name a file format by an identifier too.
      option = _parse_format_name();
    } else {
      option = _parse_property();
    }
    if (option.empty() && !option.is_list) {
      raise_error("Unable to parse option");
      break;
    }
    for (Expr* node : option.nodes()) opts.push_back(node);
  }
  return opts;
}

Exprs Parser::_parse_copy_parameters() {
  bool comma_separated = dialect().copy_params_are_csv;

  Exprs options;
  while (present(_curr) && !_match(TokenType::R_PAREN, false)) {
    // Below IMMEDIATE an option that cannot be read is only recorded: stop rather than loop
    // forever on the token that is not consumed (the reference never returns there).
    int64_t start = _index;
    Expr* option = _parse_var(true);
    std::string prev = upper(_prev->text);

    // Dialects separate an option from its value by white space, "=" or AS.
    _match(TokenType::EQ);
    _match(TokenType::ALIAS);

    Expr* param = build(exp::CopyParameter, {{key::this_, option}});

    if (tables_->copy_into_varlen_options.contains(prev) && _match(TokenType::L_PAREN, false)) {
      // Snowflake's FILE_FORMAT, Databricks' COPY and FORMAT options.
      param->set(key::expressions, _parse_wrapped_options());
    } else if (prev == "FILE_FORMAT") {
      // T-SQL's external file format.
      param->set(key::expression, _parse_field());
    } else if (prev == "FORMAT" && _prev->token_type == TokenType::ALIAS &&
               _match_texts({"AVRO", "JSON"})) {
      param->set(key::this_, var("FORMAT AS " + upper(_prev->text)));
      param->set(key::expression, _parse_field());
    } else {
      Expr* value = _parse_unquoted_field();
      param->set(key::expression, value != nullptr ? value : _parse_bracket());
    }

    options.push_back(param);

    if (comma_separated) _match(TokenType::COMMA);
    if (_index == start) break;
  }
  return options;
}

Expr* Parser::_parse_credentials() {
  Expr* expr = build(exp::Credentials);

  if (_match_text_seq({"STORAGE_INTEGRATION", "="})) expr->set(key::storage, _parse_field());
  if (_match_text_seq("CREDENTIALS")) {
    // Snowflake: CREDENTIALS = (...); Redshift: CREDENTIALS <string>.
    if (_match(TokenType::EQ)) {
      expr->set(key::credentials, _parse_wrapped_options());
    } else {
      expr->set(key::credentials, _parse_field());
    }
  }
  if (_match_text_seq("ENCRYPTION")) expr->set(key::encryption, _parse_wrapped_options());
  if (_match_text_seq("IAM_ROLE")) {
    expr->set(key::iam_role, _match(TokenType::DEFAULT) ? var(_prev->text) : _parse_field());
  }
  if (_match_text_seq("REGION")) expr->set(key::region, _parse_field());
  return expr;
}

Expr* Parser::_parse_file_location() { return _parse_field(); }

Expr* Parser::_parse_copy() {
  const Token* start = _prev;

  _match(TokenType::INTO);

  Expr* this_ =
      _match(TokenType::L_PAREN, false) ? _parse_select(true, false, false) : _parse_table(true);

  bool kind = _match(TokenType::FROM) || !_match_text_seq("TO");

  Exprs files = _parse_csv([&] { return _parse_file_location(); });
  if (_match(TokenType::EQ, false)) {
    // The last "file" was the name of a parameter assignment (Snowflake): give it back to the
    // parameter list.
    _advance(-1);
    files.clear();
  }

  Expr* credentials = _parse_credentials();

  _match_text_seq("WITH");

  Exprs params = _parse_wrapped([&] { return _parse_copy_parameters(); }, true);

  if (present(_curr)) return _parse_as_command(start);

  return build(exp::Copy, {{key::this_, this_},
                           {key::kind, Value(kind)},
                           {key::credentials, credentials},
                           {key::files, files},
                           {key::params, params}});
}

}  // namespace sqlkit
