// DDL statements: CREATE in all its forms, DROP, COMMENT ON and TRUNCATE, with the sequence and
// trigger clauses of CREATE. Properties, schemas and ALTER live in the other ddl_*.cpp files.
#include "sqlkit/parser/parser.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// The dialect's name for a kind of object ("TABLE"), as CREATE and DROP store it.
std::string creatable_kind(const DialectSettings& dialect, const std::string& kind) {
  const std::string* mapped = dialect.creatable_kind_mapping.get(kind);
  return mapped != nullptr && !mapped->empty() ? *mapped : kind;
}

}  // namespace

Expr* Parser::_parse_comment(bool allow_exists) {
  const Token* start = _prev;
  bool exists = allow_exists && _parse_exists();

  _match(TT::ON);

  bool materialized = _match_text_seq("MATERIALIZED");
  const Token* kind = _match_set(tables_->creatables) ? _prev : nullptr;
  if (kind == nullptr) return _parse_as_command(start);

  Expr* this_;
  if (kind->token_type == TT::FUNCTION || kind->token_type == TT::PROCEDURE) {
    this_ = _parse_user_defined_function(kind->token_type);
  } else if (kind->token_type == TT::TABLE) {
    this_ = _parse_table(false, false, &tables_->comment_table_alias_tokens);
  } else if (kind->token_type == TT::COLUMN) {
    this_ = _parse_column();
  } else {
    this_ = _parse_table_parts(true);
  }

  _match(TT::IS);

  Expr* expression = _parse_string();
  return build(exp::Comment, {{key::this_, this_},
                              {key::kind, kind->text},
                              {key::expression, expression},
                              {key::exists, exists},
                              {key::materialized, materialized}});
}

Expr* Parser::_parse_to_table() {
  Expr* table = _parse_table_parts(true);
  return build(exp::ToTableProperty, {{key::this_, table}});
}

Expr* Parser::_parse_ttl() {
  auto parse_ttl_action = [&]() -> Expr* {
    Expr* this_ = _parse_bitwise();
    if (_match_text_seq("DELETE")) {
      return build(exp::MergeTreeTTLAction, {{key::this_, this_}, {key::delete_, true}});
    }
    if (_match_text_seq("RECOMPRESS")) {
      return build(exp::MergeTreeTTLAction,
                   {{key::this_, this_}, {key::recompress, _parse_bitwise()}});
    }
    if (_match_text_seq({"TO", "DISK"})) {
      return build(exp::MergeTreeTTLAction, {{key::this_, this_}, {key::to_disk, _parse_string()}});
    }
    if (_match_text_seq({"TO", "VOLUME"})) {
      return build(exp::MergeTreeTTLAction,
                   {{key::this_, this_}, {key::to_volume, _parse_string()}});
    }
    return this_;
  };

  Exprs expressions = _parse_csv(parse_ttl_action);
  Expr* where = _parse_where();
  Expr* group = _parse_group();

  Value aggregates;
  Exprs aggregate_items;
  if (group != nullptr && _match(TT::SET)) {
    aggregate_items = _parse_csv([&] { return _parse_set_item(); });
    aggregates = Value::list_in(arena(), aggregate_items);
  }
  return build(exp::MergeTreeTTL, {{key::expressions, expressions},
                                   {key::where, where},
                                   {key::group, group},
                                   {key::aggregates, aggregates}});
}

Expr* Parser::_parse_drop(bool exists) {
  const Token* start = _prev;
  bool temporary = _match(TT::TEMPORARY);
  bool materialized = _match_text_seq("MATERIALIZED");
  bool iceberg = _match_text_seq("ICEBERG");

  std::string kind = _match_set(tables_->creatables) ? upper(_prev->text) : std::string();
  if (kind.empty() || (iceberg && kind != "TABLE")) return _parse_as_command(start);

  bool concurrently = _match_text_seq("CONCURRENTLY");
  bool if_exists = exists || _parse_exists();

  Expr* this_ = kind == "COLUMN" ? _parse_column() : _parse_table_parts(true, kind == "SCHEMA");
  Expr* cluster = _match(TT::ON) ? _parse_on_property() : nullptr;

  Value expressions;
  Exprs types;
  if (_match(TT::L_PAREN, false)) {
    types = _parse_wrapped_csv([&] { return _parse_types(); });
    expressions = Value::list_in(arena(), types);
  }

  std::string cascade_or_restrict =
      _match_texts({"CASCADE", "RESTRICT"}) ? upper(_prev->text) : std::string();
  bool constraints = _match_text_seq("CONSTRAINTS");
  bool purge = _match_text_seq("PURGE");
  bool sync = _match_text_seq("SYNC");

  return build(exp::Drop, {{key::exists, if_exists},
                           {key::this_, this_},
                           {key::expressions, expressions},
                           {key::kind, creatable_kind(dialect(), kind)},
                           {key::temporary, temporary},
                           {key::materialized, materialized},
                           {key::cascade, cascade_or_restrict == "CASCADE"},
                           {key::restrict, cascade_or_restrict == "RESTRICT"},
                           {key::constraints, constraints},
                           {key::purge, purge},
                           {key::cluster, cluster},
                           {key::concurrently, concurrently},
                           {key::sync, sync},
                           {key::iceberg, iceberg}});
}

bool Parser::_parse_exists(bool not_) {
  return _match_text_seq("IF") && (!not_ || _match(TT::NOT)) && _match(TT::EXISTS);
}

Expr* Parser::_parse_create() {
  // A statement parser matched, so the previous token is CREATE (or REPLACE).
  const Token* start = _prev;

  bool replace = start->token_type == TT::REPLACE || _match_pair(TT::OR, TT::REPLACE) ||
                 _match_pair(TT::OR, TT::ALTER);
  bool refresh = _match_pair(TT::OR, TT::REFRESH);
  bool unique = _match(TT::UNIQUE);

  Value clustered;
  if (_match_text_seq({"CLUSTERED", "COLUMNSTORE"})) {
    clustered = true;
  } else if (_match_text_seq({"NONCLUSTERED", "COLUMNSTORE"}) || _match_text_seq("COLUMNSTORE")) {
    clustered = false;
  }

  if (_match_pair(TT::TABLE, TT::FUNCTION, false)) _advance();

  Expr* properties = nullptr;
  const Token* create_token = _match_set(tables_->creatables) ? _prev : nullptr;
  if (create_token == nullptr) {
    // Properties right after CREATE (CREATE TEMPORARY TABLE, ...).
    properties = _parse_properties();
    create_token = _match_set(tables_->creatables) ? _prev : nullptr;
    if (properties == nullptr || create_token == nullptr) return _parse_as_command(start);
  }
  TokenType create_token_type = create_token->token_type;

  bool concurrently = _match_text_seq("CONCURRENTLY");
  bool exists = _parse_exists(true);
  Expr* this_ = nullptr;
  Expr* expression = nullptr;
  Value indexes;
  Exprs index_list;
  Value no_schema_binding;
  Value begin;
  Expr* clone = nullptr;

  auto extend_props = [&](Expr* temp_props) {
    if (temp_props == nullptr) return;
    if (properties != nullptr) {
      auto moved = temp_props->expressions();
      for (Expr* prop : Exprs(moved.begin(), moved.end())) {
        properties->append(key::expressions, prop);
      }
    } else {
      properties = temp_props;
    }
  };

  if (create_token_type == TT::FUNCTION || create_token_type == TT::PROCEDURE) {
    this_ = _parse_user_defined_function(create_token_type);

    // Properties after the signature.
    extend_props(_parse_properties());

    expression = _match(TT::ALIAS) ? _parse_heredoc() : nullptr;

    bool is_table = false;
    bool overload_mode = false;
    if (expression == nullptr && create_token_type == TT::FUNCTION && this_ != nullptr &&
        this_->is(exp::UserDefinedFunction) && this_->arg(key::wrapped).truthy()) {
      int64_t pre_table_index = _index;
      is_table = _match(TT::TABLE);
      expression = _parse_expression();
      overload_mode = expression != nullptr && _curr->token_type == TT::COMMA &&
                      _next->token_type == TT::L_PAREN;
      if (!overload_mode) {
        _retreat(pre_table_index);
        is_table = false;
        expression = nullptr;
      }
    }

    extend_props(_parse_function_properties());

    if (expression == nullptr) {
      if (_match(TT::COMMAND)) {
        expression = _parse_as_command(_prev);
      } else {
        begin = _match(TT::BEGIN);
        bool return_ = _match_text_seq("RETURN");

        if (_match(TT::STRING, false)) {
          // A body given as a string may be followed by more properties (OPTIONS).
          expression = _parse_string();
          extend_props(_parse_properties());
        } else {
          expression = create_token_type == TT::FUNCTION ? _parse_user_defined_function_expression()
                                                         : _parse_block();
        }

        if (return_) expression = build(exp::Return, {{key::this_, expression}});
      }
    }

    if (overload_mode && expression != nullptr) {
      expression = _parse_macro_overloads(this_, expression, is_table);
    }
  } else if (create_token_type == TT::INDEX) {
    // An index may be anonymous: CREATE INDEX IF NOT EXISTS ON t(c).
    Expr* index = nullptr;
    bool anonymous = false;
    if (!_match(TT::ON)) {
      index = _parse_id_var();
    } else {
      anonymous = true;
    }
    this_ = _parse_index(index, anonymous);
  } else if ((create_token_type == TT::CONSTRAINT && _match(TT::TRIGGER)) ||
             create_token_type == TT::TRIGGER) {
    bool is_constraint = create_token_type == TT::CONSTRAINT;
    if (is_constraint) create_token = _prev;

    Expr* trigger_name = _parse_id_var();
    if (trigger_name == nullptr) return _parse_as_command(start);

    Expr* timing_var = _parse_var_from_options(tables_->trigger_timing, false);
    std::string_view timing = timing_var != nullptr ? timing_var->name() : std::string_view();
    if (timing.empty()) return _parse_as_command(start);

    Exprs events = _parse_trigger_events();
    if (!_match(TT::ON)) raise_error("Expected ON in trigger definition");

    Expr* table = _parse_table_parts();
    Expr* referenced_table = _match(TT::FROM) ? _parse_table_parts() : nullptr;
    auto [deferrable, initially] = _parse_trigger_deferrable();
    Expr* referencing = _parse_trigger_referencing();
    std::optional<std::string> for_each = _parse_trigger_for_each();
    Expr* when = _match_text_seq("WHEN")
                     ? _parse_wrapped([&] { return _parse_disjunction(); }, true)
                     : nullptr;
    Expr* execute = _parse_trigger_execute();
    if (execute == nullptr) return _parse_as_command(start);

    Expr* trigger_props = build(exp::TriggerProperties,
                                {{key::table, table},
                                 {key::timing, timing},
                                 {key::events, events},
                                 {key::execute, execute},
                                 {key::constraint, is_constraint},
                                 {key::referenced_table, referenced_table},
                                 {key::deferrable, deferrable ? ValueRef(*deferrable) : Value()},
                                 {key::initially, initially ? ValueRef(*initially) : Value()},
                                 {key::referencing, referencing},
                                 {key::for_each, for_each ? ValueRef(*for_each) : Value()},
                                 {key::when, when}});

    this_ = trigger_name;
    extend_props(make(exp::Properties, {{key::expressions, Exprs{trigger_props}}}));
  } else if (create_token_type == TT::TYPE) {
    this_ = _parse_table_parts(true);
    if (this_ == nullptr || !_match(TT::ALIAS)) return _parse_as_command(start);

    if (_match(TT::ENUM)) {
      Exprs values = _parse_wrapped_csv([&] { return _parse_string(); });
      expression =
          make(exp::DataType, {{key::this_, Value::member("ENUM")}, {key::expressions, values}});
    } else if (_match(TT::L_PAREN, false)) {
      expression = _parse_schema();
    } else {
      return _parse_as_command(start);
    }
  } else if (tables_->db_creatables.contains(create_token_type)) {
    Expr* table_parts = _parse_table_parts(true, create_token_type == TT::SCHEMA);

    // Properties after the name.
    _match(TT::COMMA);
    extend_props(_parse_properties(true));

    this_ = _parse_schema(table_parts);

    // Properties after the schema and after WITH.
    extend_props(_parse_properties());

    bool has_alias = _match(TT::ALIAS);
    if (!_match_set(tables_->ddl_select_tokens, false)) {
      // Properties after AS.
      extend_props(_parse_properties());
    }

    if (create_token_type == TT::SEQUENCE) {
      expression = _parse_types();
      Expr* props = _parse_properties();
      if (props != nullptr) {
        // The sequence options found among the properties become one SequenceProperties.
        Expr* sequence_props = make(exp::SequenceProperties);
        Exprs options;
        // Walks the list as the reference does while removing from it: the item after a
        // removed one is skipped.
        for (size_t i = 0; i < props->expressions().size(); ++i) {
          Expr* prop = props->expressions()[i];
          if (!prop->is(exp::SequenceProperties)) continue;
          std::vector<Arg> args(prop->args().begin(), prop->args().end());
          for (const Arg& arg : args) {
            if (arg.key() == key::options) {
              for (Expr* option : arg.list()) options.push_back(option);
            } else if (arg.is_node()) {
              sequence_props->set(arg.key(), arg.node());
            } else if (arg.is_bool()) {
              sequence_props->set(arg.key(), arg.boolean());
            } else if (arg.is_text()) {
              sequence_props->set(arg.key(), arg.text());
            } else if (arg.is_list()) {
              sequence_props->set(arg.key(), arg.list());
            } else {
              sequence_props->set(arg.key(), Value());
            }
          }
          prop->pop();
        }
        if (!options.empty()) sequence_props->set(key::options, options);
        props->append(key::expressions, sequence_props);
        extend_props(props);
      }
    } else {
      expression = _parse_ddl_select();

      // Some dialects also take a table instead of a query after AS.
      if (expression == nullptr && has_alias) {
        expression = _try_parse([&] { return _parse_table_parts(); });
      }
    }

    if (create_token_type == TT::TABLE) {
      // Properties after the query.
      extend_props(_parse_properties());

      while (true) {
        Expr* index = _parse_index();

        // Properties after an index.
        extend_props(_parse_properties());
        if (index == nullptr) break;
        _match(TT::COMMA);
        index_list.push_back(index);
      }
      indexes = Value::list_in(arena(), index_list);
    } else if (create_token_type == TT::VIEW) {
      if (_match_text_seq({"WITH", "NO", "SCHEMA", "BINDING"})) no_schema_binding = true;
    } else if (create_token_type == TT::SINK || create_token_type == TT::SOURCE) {
      extend_props(_parse_properties());
    }

    bool shallow = _match_text_seq("SHALLOW");

    if (_match_texts(tables_->clone_keywords)) {
      bool copy = lower(_prev->text) == "copy";
      Expr* table = _parse_table(true);
      clone = build(exp::Clone, {{key::this_, table}, {key::shallow, shallow}, {key::copy, copy}});
    }
  }

  if (present(_curr) && !_match_set(TokenSet{TT::R_PAREN, TT::COMMA}, false)) {
    return _parse_as_command(start);
  }

  std::string create_kind_text = upper(create_token->text);
  return build(exp::Create, {{key::this_, this_},
                             {key::kind, creatable_kind(dialect(), create_kind_text)},
                             {key::replace, replace},
                             {key::refresh, refresh},
                             {key::unique, unique},
                             {key::expression, expression},
                             {key::exists, exists},
                             {key::properties, properties},
                             {key::indexes, indexes},
                             {key::no_schema_binding, no_schema_binding},
                             {key::begin, begin},
                             {key::clone, clone},
                             {key::concurrently, concurrently},
                             {key::clustered, clustered}});
}

Expr* Parser::_parse_sequence_properties() {
  Expr* seq = make(exp::SequenceProperties);
  Exprs options;
  int64_t index = _index;

  while (present(_curr)) {
    _match(TT::COMMA);
    if (_match_text_seq("INCREMENT")) {
      _match_text_seq("BY");
      _match_text_seq("=");
      seq->set(key::increment, _parse_term());
    } else if (_match_text_seq("MINVALUE")) {
      seq->set(key::minvalue, _parse_term());
    } else if (_match_text_seq("MAXVALUE")) {
      seq->set(key::maxvalue, _parse_term());
    } else if (_match(TT::START_WITH) || _match_text_seq("START")) {
      _match_text_seq("=");
      seq->set(key::start, _parse_term());
    } else if (_match_text_seq("CACHE")) {
      // T-SQL allows an empty CACHE, sized at run time.
      Expr* number = _parse_number();
      seq->set(key::cache, number != nullptr ? Value(number) : Value(true));
    } else if (_match_text_seq({"OWNED", "BY"})) {
      // OWNED BY NONE is the default.
      seq->set(key::owned, _match_text_seq("NONE") ? nullptr : _parse_column());
    } else {
      Expr* opt = _parse_var_from_options(tables_->create_sequence, false);
      if (opt == nullptr) break;
      options.push_back(opt);
    }
  }

  seq->set(key::options, options.empty() ? Value() : ValueRef(options));
  return _index == index ? nullptr : seq;
}

Exprs Parser::_parse_trigger_events() {
  Exprs events;
  while (true) {
    std::string event_type =
        _match_set(tables_->trigger_events) ? upper(_prev->text) : std::string();
    if (event_type.empty()) {
      raise_error("Expected trigger event (INSERT, UPDATE, DELETE, TRUNCATE)");
    }

    Value columns;
    Exprs column_list;
    if (event_type == "UPDATE" && _match_text_seq("OF")) {
      column_list = _parse_csv([&] { return _parse_column(); });
      columns = Value::list_in(arena(), column_list);
    }

    Value this_ = event_type.empty() ? Value(false) : Value::text_in(arena(), event_type);
    events.push_back(build(exp::TriggerEvent, {{key::this_, this_}, {key::columns, columns}}));

    if (!_match(TT::OR)) break;
  }
  return events;
}

std::pair<std::optional<std::string>, std::optional<std::string>>
Parser::_parse_trigger_deferrable() {
  Expr* deferrable_var = _parse_var_from_options(tables_->trigger_deferrable, false);
  std::optional<std::string> deferrable;
  if (deferrable_var != nullptr) deferrable = std::string(deferrable_var->name());

  std::optional<std::string> initially;
  if (deferrable && !deferrable->empty() && _match_text_seq("INITIALLY")) {
    if (_match_texts({"IMMEDIATE", "DEFERRED"})) initially = upper(_prev->text);
  }
  return {deferrable, initially};
}

Expr* Parser::_parse_trigger_referencing_clause(std::string_view keyword) {
  if (!_match_text_seq(keyword)) return nullptr;
  if (!_match_text_seq("TABLE")) {
    raise_error("Expected TABLE after " + std::string(keyword) + " in REFERENCING clause");
  }
  _match_text_seq("AS");
  return _parse_id_var();
}

Expr* Parser::_parse_trigger_referencing() {
  if (!_match_text_seq("REFERENCING")) return nullptr;

  Expr* old_alias = nullptr;
  Expr* new_alias = nullptr;
  while (true) {
    if (Expr* alias = _parse_trigger_referencing_clause("OLD")) {
      if (old_alias != nullptr) raise_error("Duplicate OLD clause in REFERENCING");
      old_alias = alias;
    } else if (Expr* alias = _parse_trigger_referencing_clause("NEW")) {
      if (new_alias != nullptr) raise_error("Duplicate NEW clause in REFERENCING");
      new_alias = alias;
    } else {
      break;
    }
  }

  if (old_alias == nullptr && new_alias == nullptr) {
    raise_error("REFERENCING clause requires at least OLD TABLE or NEW TABLE");
  }
  return build(exp::TriggerReferencing, {{key::old, old_alias}, {key::new_, new_alias}});
}

std::optional<std::string> Parser::_parse_trigger_for_each() {
  if (!_match_text_seq({"FOR", "EACH"})) return std::nullopt;
  if (_match_texts({"ROW", "STATEMENT"})) return upper(_prev->text);
  return std::nullopt;
}

Expr* Parser::_parse_trigger_execute() {
  if (!_match(TT::EXECUTE)) return nullptr;
  if (!_match_set(TokenSet{TT::FUNCTION, TT::PROCEDURE})) {
    raise_error("Expected FUNCTION or PROCEDURE after EXECUTE");
  }
  Expr* func_call = _parse_column();
  return build(exp::TriggerExecute, {{key::this_, func_call}});
}

Expr* Parser::_parse_ddl_select() {
  return _parse_query_modifiers(_parse_set_operations(_parse_select(true, false, false)));
}

Expr* Parser::_parse_truncate_table() {
  const Token* start = _prev;

  // TRUNCATE(number, decimals) is a function call.
  if (_match(TT::L_PAREN)) {
    _retreat(_index - 2);
    return _parse_function();
  }

  // ClickHouse also truncates databases.
  bool is_database = _match(TT::DATABASE);
  _match(TT::TABLE);

  bool exists = _parse_exists(false);
  Exprs expressions =
      _parse_csv([&] { return _parse_table(true, false, nullptr, false, is_database); });
  Expr* cluster = _match(TT::ON) ? _parse_on_property() : nullptr;

  Value identity;
  if (_match_text_seq({"RESTART", "IDENTITY"})) {
    identity = "RESTART";
  } else if (_match_text_seq({"CONTINUE", "IDENTITY"})) {
    identity = "CONTINUE";
  }

  std::string option;
  bool has_option = _match_text_seq("CASCADE") || _match_text_seq("RESTRICT");
  if (has_option) option = _prev->text;

  Expr* partition = _parse_partition();

  // Anything left over: not a TRUNCATE this parser models.
  if (present(_curr)) return _parse_as_command(start);

  return build(exp::TruncateTable, {{key::expressions, expressions},
                                    {key::is_database, is_database},
                                    {key::exists, exists},
                                    {key::cluster, cluster},
                                    {key::identity, identity},
                                    {key::option, has_option ? ValueRef(option) : Value()},
                                    {key::partition, partition}});
}

}  // namespace sqlkit
