// T-SQL's parser tables and its statement, clause and expression rules.
#include "sqlkit/parser/dialects/tsql.hpp"

#include <stdexcept>
#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/dialects/tsql_functions.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

TSQLParser& self(Parser& p) { return static_cast<TSQLParser&>(p); }

// Options entries that take no continuation words.
void add_bare(Options& options, std::initializer_list<const char*> words) {
  for (const char* word : words) options[word] = {};
}

// The reference's map_date_part: a date part alias in its canonical spelling.
Expr* map_date_part(Parser& p, Expr* part) {
  if (part == nullptr) return nullptr;
  if (part->is(exp::Column) && part->arg(key::table).truthy()) return part;
  const std::string* mapped = p.dialect().date_part_mapping.get(Parser::upper(part->name()));
  if (mapped == nullptr) return part;
  return part->is_string() ? p.string_literal(*mapped) : p.var(*mapped);
}

}  // namespace

const Options& TSQLParser::query_options() {
  static const Options options = [] {
    Options o;
    add_bare(o, {"DISABLE_OPTIMIZED_PLAN_FORCING", "FAST", "IGNORE_NONCLUSTERED_COLUMNSTORE_INDEX",
                 "LABEL", "MAXDOP", "MAXRECURSION", "MAX_GRANT_PERCENT", "MIN_GRANT_PERCENT",
                 "NO_PERFORMANCE_SPOOL", "QUERYTRACEON", "RECOMPILE"});
    o["CONCAT"] = {{"UNION"}};
    o["DISABLE"] = {{"EXTERNALPUSHDOWN"}, {"SCALEOUTEXECUTION"}};
    o["EXPAND"] = {{"VIEWS"}};
    o["FORCE"] = {{"EXTERNALPUSHDOWN"}, {"ORDER"}, {"SCALEOUTEXECUTION"}};
    o["HASH"] = {{"GROUP"}, {"JOIN"}, {"UNION"}};
    o["KEEP"] = {{"PLAN"}};
    o["KEEPFIXED"] = {{"PLAN"}};
    o["LOOP"] = {{"JOIN"}};
    o["MERGE"] = {{"JOIN"}, {"UNION"}};
    o["OPTIMIZE"] = {{"FOR", "UNKNOWN"}};
    o["ORDER"] = {{"GROUP"}};
    o["PARAMETERIZATION"] = {{"FORCED"}, {"SIMPLE"}};
    o["ROBUST"] = {{"PLAN"}};
    o["USE"] = {{"PLAN"}};
    return o;
  }();
  return options;
}

const Options& TSQLParser::for_xml_options() {
  static const Options options = [] {
    Options o;
    add_bare(o, {"AUTO", "EXPLICIT", "TYPE"});
    o["ELEMENTS"] = {{"XSINIL"}, {"ABSENT"}};
    o["BINARY"] = {{"BASE64"}};
    return o;
  }();
  return options;
}

const Options& TSQLParser::for_json_options() {
  static const Options options = [] {
    Options o;
    add_bare(o, {"AUTO", "PATH", "INCLUDE_NULL_VALUES", "WITHOUT_ARRAY_WRAPPER"});
    return o;
  }();
  return options;
}

const TextSet& TSQLParser::column_definition_modes() {
  static const TextSet modes = {"OUT", "OUTPUT", "READONLY"};
  return modes;
}

const TokenSet& TSQLParser::returns_table_tokens() {
  // The base grammar's id_var_tokens without TABLE and the type tokens. This class's own sets
  // differ from the base ones only by BEGIN, put back here, so that the base tables need not be
  // built for this set alone.
  static const TokenSet tokens = [] {
    const ParserTables& own = class_tables();
    return (own.id_var_tokens | TokenSet{TT::BEGIN}) - TokenSet{TT::TABLE} - own.type_tokens;
  }();
  return tokens;
}

void TSQLParser::build_tables(ParserTables& t) {
  Parser::build_tables(t);
  t.set_requires_assignment_delimiter = false;
  t.log_defaults_to_ln = true;
  t.string_aliases = true;
  t.no_paren_if_commands = false;

  t.no_paren_functions.set(TT::SESSION_USER, exp::SessionUser);

  t.query_modifier_parsers.set(TT::OPTION, [](Parser& p) -> QueryModifier {
    return {key::options, Parsed(self(p)._parse_options())};
  });
  t.query_modifier_parsers.set(TT::FOR, [](Parser& p) -> QueryModifier {
    return {key::for_, self(p)._parse_for()};
  });

  // BEGIN always starts a block in T-SQL, never a name.
  t.id_var_tokens.erase(TT::BEGIN);
  t.alias_tokens.erase(TT::BEGIN);
  t.table_alias_tokens =
      (t.table_alias_tokens | TokenSet{TT::ANTI, TT::SEMI}) - TokenSet{TT::BEGIN};
  t.comment_table_alias_tokens.erase(TT::BEGIN);
  t.update_alias_tokens.erase(TT::BEGIN);

  t.functions = tsql_functions(std::move(t.functions));

  t.join_hints = {"LOOP", "HASH", "MERGE", "REMOTE"};
  t.procedure_options.clear();
  add_bare(t.procedure_options,
           {"ENCRYPTION", "RECOMPILE", "SCHEMABINDING", "NATIVE_COMPILATION", "EXECUTE"});

  t.statement_parsers.set(TT::DECLARE, [](Parser& p) { return self(p)._parse_declare(); });
  t.statement_parsers.set(TT::EXECUTE, [](Parser& p) { return self(p)._parse_execute(); });

  t.range_parsers.set(TT::DCOLON, [](Parser& p, Expr* this_) -> Expr* {
    Expr* rhs = self(p)._parse_function();
    if (rhs == nullptr) rhs = self(p)._parse_var(true);
    return p.build(exp::ScopeResolution, {{key::this_, this_}, {key::expression, rhs}});
  });

  t.no_paren_function_parsers["NEXT"] = [](Parser& p) { return self(p)._parse_next_value_for(); };

  t.function_parsers["JSON_ARRAYAGG"] = [](Parser& p) -> Expr* {
    Expr* this_ = self(p)._parse_bitwise();
    Expr* order = self(p)._parse_order();
    TextOrNode null_handling = self(p)._parse_on_handling("NULL", {"NULL", "ABSENT"});
    Value handling = null_handling.text ? Value::text_in(p.arena(), *null_handling.text)
                                        : Value(null_handling.node);
    return p.build(exp::JSONArrayAgg,
                   {{key::this_, this_}, {key::order, order}, {key::null_handling, handling}});
  };
  t.function_parsers["DATEPART"] = [](Parser& p) { return self(p)._parse_datepart(); };

  // `::` casts to a known type; otherwise it resolves a name in a scope.
  t.column_operators.set(TT::DCOLON, [](Parser& p, Expr* this_, Expr* to) -> Expr* {
    if (to != nullptr && to->is(exp::DataType) && to->arg(key::this_).text() != "USERDEFINED") {
      return p.build(exp::Cast, {{key::this_, this_}, {key::to, to}});
    }
    return p.build(exp::ScopeResolution, {{key::this_, this_}, {key::expression, to}});
  });

  t.set_op_modifiers = {key::offset};

  t.odbc_datetime_literals = {{"d", exp::Date}, {"t", exp::Time}, {"ts", exp::Timestamp}};
}

const ParserTables& TSQLParser::class_tables() {
  return kept_tables<ParserTables, &TSQLParser::build_tables>();
}

// ----- T-SQL statements and clauses -----

Expr* TSQLParser::_parse_execute() {
  Expr* this_ = _parse_table(true);
  Exprs expressions = _parse_csv([&] { return _parse_expression(); });
  Expr* execute = build(exp::Execute, {{key::this_, this_}, {key::expressions, expressions}});
  if (lower(execute->name()) == "sp_executesql") {
    execute = build(exp::ExecuteSql, {{key::this_, this_}, {key::expressions, expressions}});
  }
  return execute;
}

Expr* TSQLParser::_parse_datepart() {
  static const TokenSet identifier_tokens = {TT::IDENTIFIER};
  Expr* this_ = _parse_var(false, &identifier_tokens);
  // Without a comma the reference stores False, which no required-argument check reports.
  Value expression = _match(TT::COMMA) ? Value(_parse_bitwise()) : Value(false);
  return build(exp::Extract,
               {{key::this_, map_date_part(*this, this_)}, {key::expression, expression}});
}

Exprs TSQLParser::_parse_options() {
  if (!_match(TT::OPTION)) return {};
  return _parse_wrapped_csv([&]() -> Expr* {
    Expr* option = _parse_var_from_options(query_options());
    if (option == nullptr) return nullptr;
    _match(TT::EQ);
    return build(exp::QueryOption,
                 {{key::this_, option}, {key::expression, _parse_primary_or_var()}});
  });
}

Expr* TSQLParser::_parse_key_value_option() {
  Expr* this_ = _parse_primary_or_var();
  Expr* expression = nullptr;
  if (_match(TT::L_PAREN, false)) expression = _parse_wrapped([&] { return _parse_string(); });
  return make(exp::XMLKeyValueOption, {{key::this_, this_}, {key::expression, expression}});
}

Expr* TSQLParser::_parse_for_clause_option(const Options& options) {
  Expr* option = _parse_var_from_options(options, false);
  if (option == nullptr) option = _parse_key_value_option();
  return build(exp::QueryOption, {{key::this_, option}});
}

Expr* TSQLParser::_parse_for() {
  if (_match_pair(TT::FOR, TT::XML)) {
    Exprs options = _parse_csv([&] { return _parse_for_clause_option(for_xml_options()); });
    return build(exp::ForClause, {{key::kind, "XML"}, {key::expressions, options}});
  }
  if (_match_pair(TT::FOR, TT::JSON)) {
    Exprs options = _parse_csv([&] { return _parse_for_clause_option(for_json_options()); });
    return build(exp::ForClause, {{key::kind, "JSON"}, {key::expressions, options}});
  }
  // FOR BROWSE takes no options.
  if (_match_text_seq({"FOR", "BROWSE"})) return build(exp::ForClause, {{key::kind, "BROWSE"}});
  return nullptr;
}

// ----- overrides -----

Expr* TSQLParser::_parse_alter_table_set() {
  return _parse_wrapped([&] { return Parser::_parse_alter_table_set(); });
}

Expr* TSQLParser::_parse_wrapped_select(bool table) {
  if (_match(TT::MERGE)) {
    std::vector<std::string> comments = _prev_comments();
    Expr* merge = _parse_merge();
    if (merge != nullptr) merge->add_comments(comments, true);
    return merge;
  }
  return Parser::_parse_wrapped_select(table);
}

Expr* TSQLParser::_parse_dcolon() {
  // A known type goes to _parse_types, so that x::varchar(max) is no function call.
  if (_match_set(tables_->type_tokens, false)) return _parse_types();
  Expr* function = _parse_function();
  return function != nullptr ? function : _parse_types();
}

Projections TSQLParser::_parse_projections() {
  // `alias = expression` names a projection.
  Exprs projections = Parser::_parse_projections().expressions;
  for (Expr*& projection : projections) {
    if (projection == nullptr || !projection->is(exp::EQ)) continue;
    Expr* column = projection->this_();
    if (column == nullptr || !column->is(exp::Column)) continue;
    Expr* alias = column->this_();
    Expr* value = projection->expression();
    // As the reference's alias_ of a missing value (after an error at RAISE or WARN).
    if (value == nullptr) throw ParseError("SQL cannot be None");
    if (value->cls()->has_arg_type(key::alias) && !value->is(exp::Window)) {
      value->set(key::alias, alias);
      projection = value;
    } else {
      projection = make(exp::Alias, {{key::this_, value}, {key::alias, alias}});
    }
  }
  return {projections, {}};
}

Expr* TSQLParser::_parse_commit_or_rollback() {
  bool rollback = _prev->token_type == TT::ROLLBACK;
  _match_texts({"TRAN", "TRANSACTION"});
  Expr* this_ = _parse_id_var();

  if (rollback) return build(exp::Rollback, {{key::this_, this_}});

  Value durability;
  if (_match_pair(TT::WITH, TT::L_PAREN)) {
    _match_text_seq("DELAYED_DURABILITY");
    _match(TT::EQ);
    if (_match_text_seq("OFF")) {
      durability = false;
    } else {
      _match(TT::ON);
      durability = true;
    }
    _match_r_paren();
  }
  return build(exp::Commit, {{key::this_, this_}, {key::durability, durability}});
}

Expr* TSQLParser::_parse_transaction() {
  if (_match_texts({"TRAN", "TRANSACTION"})) {
    Expr* transaction = build(exp::Transaction, {{key::this_, _parse_id_var()}});
    if (_match_text_seq({"WITH", "MARK"})) transaction->set(key::mark, _parse_string());
    return transaction;
  }
  return _parse_as_command(_prev);
}

Expr* TSQLParser::_parse_returns() {
  Expr* table = _parse_id_var(false, &returns_table_tokens());
  Expr* returns = Parser::_parse_returns();
  returns->set(key::table, table);
  return returns;
}

Expr* TSQLParser::_parse_convert(bool, std::optional<bool> safe) {
  Exprs args{_parse_types()};
  _match(TT::COMMA);
  for (Expr* arg : _parse_csv([&] { return _parse_assignment(); })) args.push_back(arg);
  Expr* convert = from_arg_list(arena(), exp::Convert, args);
  convert->set(key::safe, safe ? Value(*safe) : Value());
  return convert;
}

Expr* TSQLParser::_parse_column_def(Expr* this_, bool computed_column) {
  this_ = Parser::_parse_column_def(this_, computed_column);
  if (this_ == nullptr) return nullptr;
  if (_match(TT::EQ)) this_->set(key::default_, _parse_disjunction());
  if (_match_texts(column_definition_modes())) this_->set(key::output, _prev->text);
  return this_;
}

Expr* TSQLParser::_parse_user_defined_function(std::optional<TokenType> kind) {
  Expr* this_ = Parser::_parse_user_defined_function(kind);

  if (kind == TT::FUNCTION || (this_ != nullptr && this_->is(exp::UserDefinedFunction))) {
    return this_;
  }

  if (kind == TT::PROCEDURE && this_ != nullptr) {
    // Procedures list their parameters with or without parentheses.
    Exprs expressions(this_->expressions().begin(), this_->expressions().end());
    if (expressions.empty() && !_match_set(TokenSet{TT::ALIAS, TT::WITH}, false)) {
      expressions = _parse_csv([&] { return _parse_function_parameter(); });
    }
    Expr* name = this_->is(exp::Table) ? this_ : this_->this_();
    return build(exp::StoredProcedure,
                 {{key::this_, name},
                  {key::expressions, expressions},
                  {key::wrapped, this_->find_arg(key::wrapped).truthy() ? Value(true) : Value()}});
  }

  return build(exp::UserDefinedFunction, {{key::this_, this_}});
}

Expr* TSQLParser::_parse_into() {
  Expr* into = Parser::_parse_into();
  if (into == nullptr || !into->is(exp::Into)) return into;
  // A #temp target makes the INTO temporary.
  Expr* table = into->find(exp::Table);
  if (table != nullptr) {
    Expr* identifier = table->this_();
    // The reference fails outside the grammar on a table without a name (after an error).
    if (identifier == nullptr) throw AttributeError("'NoneType' object has no attribute 'args'");
    if (identifier->arg(key::temporary).truthy()) into->set(key::temporary, true);
  }
  return into;
}

Expr* TSQLParser::_parse_id_var(bool any_token, const TokenSet* tokens) {
  bool is_temporary = _match(TT::HASH);
  bool is_global = is_temporary && _match(TT::HASH);

  Expr* this_ = Parser::_parse_id_var(any_token, tokens);
  if (this_ != nullptr) {
    if (is_global) {
      this_->set(key::global_, true);
    } else if (is_temporary) {
      this_->set(key::temporary, true);
    }
  }
  return this_;
}

Expr* TSQLParser::_parse_table_parts(bool schema, bool is_db_reference, bool wildcard, bool fast) {
  Expr* table = Parser::_parse_table_parts(schema, is_db_reference, wildcard, fast);
  if (table == nullptr || !table->is(exp::Table)) return table;
  Expr* identifier = table->this_();
  if (identifier == nullptr || !identifier->is(exp::Identifier)) return table;

  // #name is a local temporary table, ##name a global one.
  std::string_view name = table->name();
  if (name.starts_with("##")) {
    identifier->set(key::this_, name.substr(2));
    identifier->set(key::global_, true);
  } else if (name.starts_with("#")) {
    identifier->set(key::this_, name.substr(1));
    identifier->set(key::temporary, true);
  }
  return table;
}

Expr* TSQLParser::_parse_create() {
  Expr* create = Parser::_parse_create();
  if (create == nullptr || !create->is(exp::Create)) return create;

  Expr* target = create->this_();
  Expr* table = target != nullptr && target->is(exp::Schema) ? target->this_() : target;
  if (table != nullptr && table->is(exp::Table) && table->this_() != nullptr &&
      table->this_()->arg(key::temporary).truthy()) {
    Expr* properties = create->arg(key::properties).node();
    if (properties == nullptr) {
      properties = make(exp::Properties, {{key::expressions, Exprs{}}});
      create->set(key::properties, properties);
    }
    properties->append(key::expressions, make(exp::TemporaryProperty));
  }
  return create;
}

Expr* TSQLParser::_parse_if() {
  Expr* this_ = _parse_condition();
  Expr* true_ = _parse_block();
  Value false_ = _match(TT::ELSE) ? Value(_parse_block()) : Value(false);
  return build(exp::IfBlock, {{key::this_, this_}, {key::true_, true_}, {key::false_, false_}});
}

Expr* TSQLParser::_parse_unique() {
  Expr* this_ = nullptr;
  if (_match_texts({"CLUSTERED", "NONCLUSTERED"})) {
    this_ = tables_->constraint_parsers.at(upper(_prev->text))(*this);
  } else {
    this_ = _parse_schema(_parse_id_var(false));
  }
  return build(exp::UniqueColumnConstraint, {{key::this_, this_}});
}

Expr* TSQLParser::_parse_update() {
  Expr* update = Parser::_parse_update();
  update->set(key::options, _parse_options());
  return update;
}

Expr* TSQLParser::_parse_partition() {
  if (!_match_text_seq({"WITH", "(", "PARTITIONS"})) return nullptr;

  auto parse_range = [&]() -> Expr* {
    Expr* low = _parse_bitwise();
    Expr* high = _match_text_seq("TO") ? _parse_bitwise() : nullptr;
    if (high == nullptr) return low;
    return build(exp::PartitionRange, {{key::this_, low}, {key::expression, high}});
  };
  Expr* partition = build(exp::Partition, {{key::expressions, _parse_wrapped_csv(parse_range)}});
  _match_r_paren();
  return partition;
}

Expr* TSQLParser::_parse_alter_table_alter() {
  Expr* expression = Parser::_parse_alter_table_alter();
  if (expression != nullptr) {
    // A collation name is a name, not a column.
    Expr* collation = expression->arg(key::collate).node();
    if (collation != nullptr && collation->is(exp::Column) && collation->this_() != nullptr &&
        collation->this_()->is(exp::Identifier)) {
      collation->set(key::this_, make(exp::Var, {{key::this_, collation->this_()->name()}}));
    }
  }
  return expression;
}

Expr* TSQLParser::_parse_primary_key_part() { return _parse_ordered(); }

}  // namespace sqlkit
