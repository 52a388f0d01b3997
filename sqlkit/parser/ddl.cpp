// DDL statements: CREATE in all its forms, DROP, COMMENT ON and TRUNCATE, with the sequence and
// trigger clauses of CREATE. Properties, schemas and ALTER live in the other ddl_*.cpp files.
#include "sqlkit/parser/parser.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// The dialect's name for a kind of object ("TABLE"), as CREATE and DROP store it.
std::string creatable_kind(const DialectSettings& dialect, const std::string& kind) {
  // A missing entry and an empty one both fall back to the kind as passed in, so the mapping can
  // rename a kind but cannot blank it.
  const std::string* mapped = dialect.creatable_kind_mapping.get(kind);
  return mapped != nullptr && !mapped->empty() ? *mapped : kind;
}

}  // namespace

// IF EXISTS is looked for when the caller allows it, and the leading ON may be absent. The start
// token is kept so that an unknown kind of object can hand the whole statement to
// parse_as_command.
Expr* Parser::parse_comment(bool allow_exists) {
  const Token* start = prev_token;
  bool exists = allow_exists && parse_exists();

  match_token(TT::ON);

  bool materialized = match_text_seq("MATERIALIZED");
  // A successful match moves the cursor, which makes prev_token the kind itself. Its type picks
  // the name parser below, and its text goes into the node as written, without the mapping that
  // CREATE and DROP apply.
  const Token* kind = match_set(tables_->creatables) ? prev_token : nullptr;
  if (kind == nullptr) return parse_as_command(start);

  Expr* this_;
  if (kind->token_type == TT::FUNCTION || kind->token_type == TT::PROCEDURE) {
    this_ = parse_user_defined_function(kind->token_type);
  } else if (kind->token_type == TT::TABLE) {
    // This is the one parse_table call in the file that passes its own set of alias tokens. The IS
    // after the name has to stay unread for the match further down.
    this_ = parse_table(false, false, &tables_->comment_table_alias_tokens);
  } else if (kind->token_type == TT::COLUMN) {
    this_ = parse_column();
  } else {
    this_ = parse_table_parts(true);
  }

  // The result is ignored, so the comment string is accepted with or without IS before it.
  match_token(TT::IS);

  Expr* expression = parse_string();
  return build(exp::Comment, {{key::this_, this_},
                              {key::kind, kind->text},
                              {key::expression, expression},
                              {key::exists, exists},
                              {key::materialized, materialized}});
}

Expr* Parser::parse_to_table() {
  Expr* table = parse_table_parts(true);
  return build(exp::ToTableProperty, {{key::this_, table}});
}

// Reads a comma-separated list of expressions, each with an optional action, then WHERE and GROUP
// BY for the list as a whole. For example, "d DELETE, e TO DISK 'x'" gives two MergeTreeTTLAction
// nodes.
Expr* Parser::parse_ttl() {
  auto parse_ttl_action = [&]() -> Expr* {
    Expr* this_ = parse_bitwise();
    if (match_text_seq("DELETE")) {
      return build(exp::MergeTreeTTLAction, {{key::this_, this_}, {key::delete_, true}});
    }
    if (match_text_seq("RECOMPRESS")) {
      return build(exp::MergeTreeTTLAction,
                   {{key::this_, this_}, {key::recompress, parse_bitwise()}});
    }
    // A failed match here must leave TO unread, because the TO VOLUME test that follows starts
    // from the same word.
    if (match_text_seq({"TO", "DISK"})) {
      return build(exp::MergeTreeTTLAction, {{key::this_, this_}, {key::to_disk, parse_string()}});
    }
    if (match_text_seq({"TO", "VOLUME"})) {
      return build(exp::MergeTreeTTLAction,
                   {{key::this_, this_}, {key::to_volume, parse_string()}});
    }
    // With no action keyword the bare expression is returned, so the list can mix plain
    // expressions and MergeTreeTTLAction nodes.
    return this_;
  };

  Exprs expressions = parse_csv(parse_ttl_action);
  Expr* where = parse_where();
  Expr* group = parse_group();

  Value aggregates;
  Exprs aggregate_items;
  // SET is tested after GROUP BY has been found. Without a group it stays unread and aggregates
  // remains an empty value rather than an empty list.
  if (group != nullptr && match_token(TT::SET)) {
    aggregate_items = parse_csv([&] { return parse_set_item(); });
    aggregates = Value::list_in(arena(), aggregate_items);
  }
  return build(exp::MergeTreeTTL, {{key::expressions, expressions},
                                   {key::where, where},
                                   {key::group, group},
                                   {key::aggregates, aggregates}});
}

// Expects DROP to be the token just read. Besides whole statements it serves the DROP actions of
// ALTER, so it does not check for leftover tokens: in "DROP COLUMN a, DROP COLUMN b" the comma
// must remain for the caller's list.
Expr* Parser::parse_drop(bool exists) {
  const Token* start = prev_token;
  bool temporary = match_token(TT::TEMPORARY);
  bool materialized = match_text_seq("MATERIALIZED");
  bool iceberg = match_text_seq("ICEBERG");

  // The kind is upper-cased once, so the comparisons with "TABLE", "COLUMN" and "SCHEMA" below
  // also hold for lower-case input.
  std::string kind = match_set(tables_->creatables) ? upper(prev_token->text) : std::string();
  // ICEBERG is accepted before TABLE alone. Any other kind after it turns the statement into a
  // Command, as an unknown kind does.
  if (kind.empty() || (iceberg && kind != "TABLE")) return parse_as_command(start);

  bool concurrently = match_text_seq("CONCURRENTLY");
  // When the caller passes exists as true, the short circuit leaves any IF EXISTS at this position
  // unread.
  bool if_exists = exists || parse_exists();

  Expr* this_ = kind == "COLUMN" ? parse_column() : parse_table_parts(true, kind == "SCHEMA");
  Expr* cluster = match_token(TT::ON) ? parse_on_property() : nullptr;

  Value expressions;
  Exprs types;
  // The parenthesis is peeked at, not consumed, because parse_wrapped_csv reads it itself. "DROP
  // FUNCTION f(INT, TEXT)" thus stores two types in expressions; without a parenthesis the value
  // stays empty.
  if (match_token(TT::L_PAREN, false)) {
    types = parse_wrapped_csv([&] { return parse_types(); });
    expressions = Value::list_in(arena(), types);
  }

  // The trailing words are taken in one fixed order: CASCADE or RESTRICT, CONSTRAINTS, PURGE,
  // SYNC. One string holds the first choice, so the cascade and restrict flags built from it
  // cannot both be true.
  std::string cascade_or_restrict =
      match_texts({"CASCADE", "RESTRICT"}) ? upper(prev_token->text) : std::string();
  bool constraints = match_text_seq("CONSTRAINTS");
  bool purge = match_text_seq("PURGE");
  bool sync = match_text_seq("SYNC");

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

// The chain stops at the first word that does not match and does not put back those already read.
// After "IF" without the expected rest the cursor stands past IF, so a caller that may need those
// words saves token_index and retreats, as the ALTER code does. With not_ set, NOT is required,
// not optional.
bool Parser::parse_exists(bool not_) {
  return match_text_seq("IF") && (!not_ || match_token(TT::NOT)) && match_token(TT::EXISTS);
}

// Reads the modifiers, then the kind of object, then a branch for that kind which fills this_,
// expression and properties. Shapes that a branch does not accept, and leftover tokens at the end,
// turn the whole statement into a Command built from start.
Expr* Parser::parse_create() {
  // A statement parser matched, so the previous token is CREATE (or REPLACE).
  const Token* start = prev_token;

  // CREATE OR ALTER is recorded as replace too, so the tree does not tell it from OR REPLACE. Each
  // failed pair must leave OR unread for the next test, down to OR REFRESH.
  bool replace = start->token_type == TT::REPLACE || match_pair(TT::OR, TT::REPLACE) ||
                 match_pair(TT::OR, TT::ALTER);
  bool refresh = match_pair(TT::OR, TT::REFRESH);
  bool unique = match_token(TT::UNIQUE);

  // Three states: true for CLUSTERED COLUMNSTORE, false for NONCLUSTERED or plain COLUMNSTORE, and
  // empty when none of these words is present.
  Value clustered;
  if (match_text_seq({"CLUSTERED", "COLUMNSTORE"})) {
    clustered = true;
  } else if (match_text_seq({"NONCLUSTERED", "COLUMNSTORE"}) || match_text_seq("COLUMNSTORE")) {
    clustered = false;
  }

  // In TABLE FUNCTION the first word is stepped over, which lets FUNCTION be matched as the kind
  // below and sends the statement to the function branch.
  if (match_pair(TT::TABLE, TT::FUNCTION, false)) advance_cursor();

  Expr* properties = nullptr;
  const Token* create_token = match_set(tables_->creatables) ? prev_token : nullptr;
  if (create_token == nullptr) {
    // Properties right after CREATE (CREATE TEMPORARY TABLE, ...).
    properties = parse_properties();
    create_token = match_set(tables_->creatables) ? prev_token : nullptr;
    if (properties == nullptr || create_token == nullptr) return parse_as_command(start);
  }
  // The type is kept apart from the token because the trigger branch may point create_token at a
  // later word while it still needs the original type.
  TokenType create_token_type = create_token->token_type;

  bool concurrently = match_text_seq("CONCURRENTLY");
  bool exists = parse_exists(true);
  Expr* this_ = nullptr;
  Expr* expression = nullptr;
  Value indexes;
  Exprs index_list;
  Value no_schema_binding;
  Value begin;
  Expr* clone = nullptr;

  // Gathers properties found at different places into one list. The first list found becomes
  // properties itself and later ones are appended in reading order; null means nothing was found
  // and is ignored.
  auto extend_props = [&](Expr* temp_props) {
    if (temp_props == nullptr) return;
    if (properties != nullptr) {
      auto moved = temp_props->expressions();
      // The loop walks a copy of the item pointers, so it does not depend on the old list staying
      // unchanged while its items are appended to another parent.
      for (Expr* prop : Exprs(moved.begin(), moved.end())) {
        properties->append(key::expressions, prop);
      }
    } else {
      properties = temp_props;
    }
  };

  if (create_token_type == TT::FUNCTION || create_token_type == TT::PROCEDURE) {
    this_ = parse_user_defined_function(create_token_type);

    // Properties after the signature.
    extend_props(parse_properties());

    // AS is consumed even when no heredoc follows. The expression is then null and the body is
    // looked for by the steps below.
    expression = match_token(TT::ALIAS) ? parse_heredoc() : nullptr;

    bool is_table = false;
    bool overload_mode = false;
    // A trial read for a function with several bodies, such as "f(a) AS a + 1, (a, b) AS a + b".
    // After "a + 1" the next two tokens are a comma and an opening parenthesis, which marks the
    // overload form.
    if (expression == nullptr && create_token_type == TT::FUNCTION && this_ != nullptr &&
        this_->is(exp::UserDefinedFunction) && this_->arg(key::wrapped).truthy()) {
      int64_t pre_table_index = token_index;
      is_table = match_token(TT::TABLE);
      expression = parse_expression();
      overload_mode = expression != nullptr && curr_token->token_type == TT::COMMA &&
                      next_token->token_type == TT::L_PAREN;
      if (!overload_mode) {
        // Not the overload form, so the trial is undone completely: the cursor goes back before an
        // optional TABLE, and both results are cleared. A kept expression would make the normal
        // body parsing below be skipped.
        retreat_to(pre_table_index);
        is_table = false;
        expression = nullptr;
      }
    }

    extend_props(parse_function_properties());

    if (expression == nullptr) {
      if (match_token(TT::COMMAND)) {
        expression = parse_as_command(prev_token);
      } else {
        // begin is set on this path alone. For a heredoc, an overload list or a COMMAND body it
        // stays empty, which differs from false.
        begin = match_token(TT::BEGIN);
        bool return_ = match_text_seq("RETURN");

        // The string is peeked at because parse_string has to read it.
        if (match_token(TT::STRING, false)) {
          // A body given as a string may be followed by more properties (OPTIONS).
          expression = parse_string();
          extend_props(parse_properties());
        } else {
          // A function body goes to the parser for a single function expression, a procedure body
          // to the block parser.
          expression = create_token_type == TT::FUNCTION ? parse_user_defined_function_expression()
                                                         : parse_block();
        }

        // RETURN was read before the body, so the Return node is put around it once the body is
        // known.
        if (return_) expression = build(exp::Return, {{key::this_, expression}});
      }
    }

    // The first body is already parsed, and the cursor stands at the comma before the second
    // signature. parse_macro_overloads carries on from there.
    if (overload_mode && expression != nullptr) {
      expression = parse_macro_overloads(this_, expression, is_table);
    }
  } else if (create_token_type == TT::INDEX) {
    // An index may be anonymous: CREATE INDEX IF NOT EXISTS ON t(c).
    Expr* index = nullptr;
    bool anonymous = false;
    // For an anonymous index ON is consumed here and parse_index is told so by the flag. For a
    // named one the cursor stays right after the name, with ON still to be read.
    if (!match_token(TT::ON)) {
      index = parse_id_var();
    } else {
      anonymous = true;
    }
    this_ = parse_index(index, anonymous);
  } else if ((create_token_type == TT::CONSTRAINT && match_token(TT::TRIGGER)) ||
             create_token_type == TT::TRIGGER) {
    bool is_constraint = create_token_type == TT::CONSTRAINT;
    // For CREATE CONSTRAINT TRIGGER the match has moved prev_token to TRIGGER. Taking it here
    // makes the stored kind come from TRIGGER, while create_token_type still says CONSTRAINT and
    // feeds the constraint flag.
    if (is_constraint) create_token = prev_token;

    Expr* trigger_name = parse_id_var();
    // A missing name or timing gives a Command, whereas a missing ON further down is raised as an
    // error.
    if (trigger_name == nullptr) return parse_as_command(start);

    Expr* timing_var = parse_var_from_options(tables_->trigger_timing, false);
    std::string_view timing = timing_var != nullptr ? timing_var->name() : std::string_view();
    if (timing.empty()) return parse_as_command(start);

    Exprs events = parse_trigger_events();
    if (!match_token(TT::ON)) raise_error("Expected ON in trigger definition");

    Expr* table = parse_table_parts();
    // From here the clauses are optional but their order is fixed: FROM, deferrable, REFERENCING,
    // FOR EACH, WHEN, then EXECUTE. One out of place is not picked up by the later steps, so
    // EXECUTE is not found and the statement becomes a Command.
    Expr* referenced_table = match_token(TT::FROM) ? parse_table_parts() : nullptr;
    auto [deferrable, initially] = parse_trigger_deferrable();
    Expr* referencing = parse_trigger_referencing();
    std::optional<std::string> for_each = parse_trigger_for_each();
    Expr* when =
        match_text_seq("WHEN") ? parse_wrapped([&] { return parse_disjunction(); }, true) : nullptr;
    Expr* execute = parse_trigger_execute();
    if (execute == nullptr) return parse_as_command(start);

    // Clauses that were not written are passed as an empty value or a null node, which keeps "not
    // given" apart from false.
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

    // The Create node holds just the trigger's name. Table, timing, events and the rest travel in
    // its properties, as one TriggerProperties node.
    this_ = trigger_name;
    extend_props(make(exp::Properties, {{key::expressions, Exprs{trigger_props}}}));
  } else if (create_token_type == TT::TYPE) {
    this_ = parse_table_parts(true);
    if (this_ == nullptr || !match_token(TT::ALIAS)) return parse_as_command(start);

    // "AS ENUM ('a', 'b')" becomes a DataType with two strings, and "AS (x INT)" is read as a
    // schema. The parenthesis is peeked at so that parse_schema can read it; any other form is
    // kept as a Command.
    if (match_token(TT::ENUM)) {
      Exprs values = parse_wrapped_csv([&] { return parse_string(); });
      expression =
          make(exp::DataType, {{key::this_, Value::member("ENUM")}, {key::expressions, values}});
    } else if (match_token(TT::L_PAREN, false)) {
      expression = parse_schema();
    } else {
      return parse_as_command(start);
    }
  } else if (tables_->db_creatables.contains(create_token_type)) {
    Expr* table_parts = parse_table_parts(true, create_token_type == TT::SCHEMA);

    // Properties after the name.
    match_token(TT::COMMA);
    // Properties may appear at several points of these statements, and extend_props joins them
    // all. The position they were written at is therefore not recorded in this list.
    extend_props(parse_properties(true));

    this_ = parse_schema(table_parts);

    // Properties after the schema and after WITH.
    extend_props(parse_properties());

    // Remembered because AS must have been read before a bare table name is accepted in place of a
    // query further down.
    bool has_alias = match_token(TT::ALIAS);
    // The token is peeked at: if a query starts here, property parsing is skipped and the query is
    // left whole for parse_ddl_select.
    if (!match_set(tables_->ddl_select_tokens, false)) {
      // Properties after AS.
      extend_props(parse_properties());
    }

    if (create_token_type == TT::SEQUENCE) {
      // For a sequence the expression slot holds its data type, not a query.
      expression = parse_types();
      Expr* props = parse_properties();
      if (props != nullptr) {
        // The sequence options found among the properties become one SequenceProperties.
        Expr* sequence_props = make(exp::SequenceProperties);
        Exprs options;
        // Walks the list as the reference does while removing from it: the item after a
        // removed one is skipped.
        for (size_t i = 0; i < props->expressions().size(); ++i) {
          Expr* prop = props->expressions()[i];
          if (!prop->is(exp::SequenceProperties)) continue;
          // The arguments are copied out first, so the loop does not rely on prop's own list while
          // its nodes are handed to sequence_props.
          std::vector<Arg> args(prop->args().begin(), prop->args().end());
          for (const Arg& arg : args) {
            // Options from several nodes add up in one list. For the other keys a later value
            // replaces an earlier one.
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
        // The merged node goes after the properties that remain in the list, and the whole list
        // then joins those read earlier.
        props->append(key::expressions, sequence_props);
        extend_props(props);
      }
    } else {
      expression = parse_ddl_select();

      // Some dialects also take a table instead of a query after AS.
      if (expression == nullptr && has_alias) {
        // This covers "CREATE TABLE a AS b", where b is a table name and parse_ddl_select has
        // returned null.
        expression = try_parse([&] { return parse_table_parts(); });
      }
    }

    if (create_token_type == TT::TABLE) {
      // Properties after the query.
      extend_props(parse_properties());

      while (true) {
        Expr* index = parse_index();

        // Properties after an index.
        extend_props(parse_properties());
        // The test comes after the property parsing on purpose of order: properties that follow
        // the last index, or stand where no index is found, are still collected before the loop
        // ends. The comma between indexes is optional.
        if (index == nullptr) break;
        match_token(TT::COMMA);
        index_list.push_back(index);
      }
      indexes = Value::list_in(arena(), index_list);
    } else if (create_token_type == TT::VIEW) {
      if (match_text_seq({"WITH", "NO", "SCHEMA", "BINDING"})) no_schema_binding = true;
    } else if (create_token_type == TT::SINK || create_token_type == TT::SOURCE) {
      extend_props(parse_properties());
    }

    bool shallow = match_text_seq("SHALLOW");

    if (match_texts(tables_->clone_keywords)) {
      // The keyword matched tells the two forms apart: "SHALLOW CLONE b" gives shallow true and
      // copy false, "COPY b" the reverse.
      bool copy = lower(prev_token->text) == "copy";
      Expr* table = parse_table(true);
      clone = build(exp::Clone, {{key::this_, table}, {key::shallow, shallow}, {key::copy, copy}});
    }
  }

  // A closing parenthesis or a comma may follow, which lets the statement end inside a larger
  // construct. Any other token means part of the text was not understood, and the partial tree is
  // dropped for a Command.
  if (present(curr_token) && !match_set(TokenSet{TT::R_PAREN, TT::COMMA}, false)) {
    return parse_as_command(start);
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

// Accepts the clauses in any order, with optional commas, until a word fits none of them.
// "INCREMENT BY 2 MINVALUE 1 CACHE" gives increment 2, minvalue 1 and cache true.
Expr* Parser::parse_sequence_properties() {
  Expr* seq = make(exp::SequenceProperties);
  Exprs options;
  int64_t index = token_index;

  while (present(curr_token)) {
    match_token(TT::COMMA);
    if (match_text_seq("INCREMENT")) {
      match_text_seq("BY");
      // BY and the equals sign are both optional, so "INCREMENT 5", "INCREMENT BY 5" and
      // "INCREMENT = 5" give the same node.
      match_text_seq("=");
      seq->set(key::increment, parse_term());
    } else if (match_text_seq("MINVALUE")) {
      seq->set(key::minvalue, parse_term());
    } else if (match_text_seq("MAXVALUE")) {
      seq->set(key::maxvalue, parse_term());
    } else if (match_token(TT::START_WITH) || match_text_seq("START")) {
      match_text_seq("=");
      seq->set(key::start, parse_term());
    } else if (match_text_seq("CACHE")) {
      // T-SQL allows an empty CACHE, sized at run time.
      Expr* number = parse_number();
      seq->set(key::cache, number != nullptr ? Value(number) : Value(true));
    } else if (match_text_seq({"OWNED", "BY"})) {
      // OWNED BY NONE is the default.
      seq->set(key::owned, match_text_seq("NONE") ? nullptr : parse_column());
    } else {
      Expr* opt = parse_var_from_options(tables_->create_sequence, false);
      // An unknown word ends the loop without an error and is left for the caller to deal with.
      if (opt == nullptr) break;
      options.push_back(opt);
    }
  }

  seq->set(key::options, options.empty() ? Value() : ValueRef(options));
  // Whether anything was read is judged by the cursor, not by the fields. An unmoved cursor gives
  // null, which tells the caller that no sequence clause stands here.
  return token_index == index ? nullptr : seq;
}

// Reads events joined by OR. "INSERT OR UPDATE OF a, b" gives two: INSERT with no columns, and
// UPDATE with the list a, b. OF is looked for after UPDATE alone.
Exprs Parser::parse_trigger_events() {
  Exprs events;
  while (true) {
    std::string event_type =
        match_set(tables_->trigger_events) ? upper(prev_token->text) : std::string();
    if (event_type.empty()) {
      raise_error("Expected trigger event (INSERT, UPDATE, DELETE, TRUNCATE)");
    }

    Value columns;
    Exprs column_list;
    if (event_type == "UPDATE" && match_text_seq("OF")) {
      column_list = parse_csv([&] { return parse_column(); });
      columns = Value::list_in(arena(), column_list);
    }

    // An empty type gets this far when raise_error returns instead of throwing; the event then
    // carries false in place of a name.
    Value this_ = event_type.empty() ? Value(false) : Value::text_in(arena(), event_type);
    events.push_back(build(exp::TriggerEvent, {{key::this_, this_}, {key::columns, columns}}));

    if (!match_token(TT::OR)) break;
  }
  return events;
}

// Returns the deferrable word and the INITIALLY mode, either of which may be absent. "DEFERRABLE
// INITIALLY DEFERRED" yields both; INITIALLY without a deferrable word before it is left unread.
std::pair<std::optional<std::string>, std::optional<std::string>>
Parser::parse_trigger_deferrable() {
  Expr* deferrable_var = parse_var_from_options(tables_->trigger_deferrable, false);
  std::optional<std::string> deferrable;
  if (deferrable_var != nullptr) deferrable = std::string(deferrable_var->name());

  std::optional<std::string> initially;
  if (deferrable && !deferrable->empty() && match_text_seq("INITIALLY")) {
    if (match_texts({"IMMEDIATE", "DEFERRED"})) initially = upper(prev_token->text);
  }
  return {deferrable, initially};
}

// Null means the keyword is not next, which is how the loop in parse_trigger_referencing learns to
// try the other keyword or stop. Once the keyword is read, TABLE is mandatory and AS optional.
Expr* Parser::parse_trigger_referencing_clause(std::string_view keyword) {
  if (!match_text_seq(keyword)) return nullptr;
  if (!match_text_seq("TABLE")) {
    raise_error("Expected TABLE after " + std::string(keyword) + " in REFERENCING clause");
  }
  match_text_seq("AS");
  return parse_id_var();
}

Expr* Parser::parse_trigger_referencing() {
  if (!match_text_seq("REFERENCING")) return nullptr;

  Expr* old_alias = nullptr;
  Expr* new_alias = nullptr;
  while (true) {
    if (Expr* alias = parse_trigger_referencing_clause("OLD")) {
      // OLD and NEW may come in either order. The duplicate test has to run before the assignment,
      // which would otherwise hide the first alias.
      if (old_alias != nullptr) raise_error("Duplicate OLD clause in REFERENCING");
      old_alias = alias;
    } else if (Expr* alias = parse_trigger_referencing_clause("NEW")) {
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

// The word is upper-cased, so "for each row" yields "ROW". Without FOR EACH nothing is read and
// the result is empty.
std::optional<std::string> Parser::parse_trigger_for_each() {
  if (!match_text_seq({"FOR", "EACH"})) return std::nullopt;
  if (match_texts({"ROW", "STATEMENT"})) return upper(prev_token->text);
  return std::nullopt;
}

// Without EXECUTE it returns null, on which parse_create falls back to a Command. A wrong word
// after EXECUTE is an error instead.
Expr* Parser::parse_trigger_execute() {
  if (!match_token(TT::EXECUTE)) return nullptr;
  if (!match_set(TokenSet{TT::FUNCTION, TT::PROCEDURE})) {
    raise_error("Expected FUNCTION or PROCEDURE after EXECUTE");
  }
  Expr* func_call = parse_column();
  return build(exp::TriggerExecute, {{key::this_, func_call}});
}

Expr* Parser::parse_ddl_select() {
  // Works from the inside out: first the query, then set operations such as UNION around it, then
  // the modifiers of the combined result. parse_create counts on null when no query stands here.
  return parse_query_modifiers(parse_set_operations(parse_select(true, false, false)));
}

Expr* Parser::parse_truncate_table() {
  const Token* start = prev_token;

  // TRUNCATE(number, decimals) is a function call.
  if (match_token(TT::L_PAREN)) {
    // The cursor is now past the parenthesis, two tokens after TRUNCATE. With TRUNCATE at index 0
    // and the parenthesis at 1, token_index is 2, so going back by 2 lets parse_function see the
    // name again.
    retreat_to(token_index - 2);
    return parse_function();
  }

  // ClickHouse also truncates databases.
  bool is_database = match_token(TT::DATABASE);
  match_token(TT::TABLE);

  bool exists = parse_exists(false);
  // Several names may be listed after one TRUNCATE, and the DATABASE flag applies to every one of
  // them.
  Exprs expressions =
      parse_csv([&] { return parse_table(true, false, nullptr, false, is_database); });
  Expr* cluster = match_token(TT::ON) ? parse_on_property() : nullptr;

  Value identity;
  if (match_text_seq({"RESTART", "IDENTITY"})) {
    identity = "RESTART";
  } else if (match_text_seq({"CONTINUE", "IDENTITY"})) {
    identity = "CONTINUE";
  }

  std::string option;
  bool has_option = match_text_seq("CASCADE") || match_text_seq("RESTRICT");
  // prev_token has to be read right after the match, before parse_partition_list can move it. The
  // word is stored as written, not upper-cased.
  if (has_option) option = prev_token->text;

  Expr* partition = parse_partition_list();

  // Anything left over: not a TRUNCATE this parser models.
  if (present(curr_token)) return parse_as_command(start);

  return build(exp::TruncateTable, {{key::expressions, expressions},
                                    {key::is_database, is_database},
                                    {key::exists, exists},
                                    {key::cluster, cluster},
                                    {key::identity, identity},
                                    {key::option, has_option ? ValueRef(option) : Value()},
                                    {key::partition, partition}});
}

}  // namespace sqlkit
