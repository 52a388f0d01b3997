// T-SQL's parser tables and its statement, clause and expression rules.
#include "sqlkit/parser/dialects/tsql.hpp"

#include <stdexcept>
#include <string>

#include "sqlkit/dialect_settings/kept_tables.hpp"
#include "sqlkit/parser/dialects/tsql_functions.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// The table entries receive a plain Parser&. The cast is unchecked, so these tables may serve only
// a TSQLParser or a class derived from it.
TSQLParser& self(Parser& p) { return static_cast<TSQLParser&>(p); }

// Options entries that take no continuation words.
void add_bare(Options& options, std::initializer_list<const char*> words) {
  for (const char* word : words) options[word] = {};
}

// The reference's map_date_part: a date part alias in its canonical spelling.
Expr* map_date_part(Parser& p, Expr* part) {
  if (part == nullptr) return nullptr;
  // A qualified name such as `t.day` is a real column, not a date part, so it is left alone.
  if (part->is(exp::Column) && part->arg(key::table).truthy()) return part;
  const std::string* mapped = p.dialect().date_part_mapping.get(Parser::upper(part->name()));
  if (mapped == nullptr) return part;
  // The canonical name keeps the form of the input: a string stays a string literal, anything else
  // becomes a bare variable.
  return part->is_string() ? p.string_literal(*mapped) : p.var(*mapped);
}

}  // namespace

const Options& TSQLParser::query_options() {
  // Each key is the first word of a hint and its value lists the word sequences that may follow,
  // so `HASH JOIN` matches through HASH and then JOIN. Bare words have an empty list.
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
    // This covers the form without parentheses. `OPTIMIZE FOR (...)` is taken earlier, by
    // parse_optimize_for_values.
    o["OPTIMIZE"] = {{"FOR", "UNKNOWN"}};
    o["ORDER"] = {{"GROUP"}};
    o["PARAMETERIZATION"] = {{"FORCED"}, {"SIMPLE"}};
    o["ROBUST"] = {{"PLAN"}};
    o["USE"] = {{"PLAN"}};
    return o;
  }();
  return options;
}

// Words missing here, such as PATH or ROOT, are not rejected: parse_for_clause_option reads them
// as a key with an optional parenthesised string, as in `PATH('row')`.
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
    // This reads the finished class tables, so build_tables must not call this method while it is
    // still filling them.
    const ParserTables& own = class_tables();
    // Dropping TABLE and the type tokens keeps `RETURNS TABLE` and `RETURNS INT` from having their
    // type taken as the variable's name.
    return (own.id_var_tokens | TokenSet{TT::BEGIN}) - TokenSet{TT::TABLE} - own.type_tokens;
  }();
  return tokens;
}

void TSQLParser::build_tables(ParserTables& t) {
  // The base fills the table first; everything after this line edits or replaces its entries.
  Parser::build_tables(t);
  t.set_requires_assignment_delimiter = false;
  t.log_defaults_to_ln = true;
  t.string_aliases = true;
  t.no_paren_if_commands = false;

  t.no_paren_functions.set(TT::SESSION_USER, exp::SessionUser);

  // parse_options matches the OPTION token itself, so it has to be still current when this entry
  // runs. The pair names the query argument that receives the list.
  t.query_modifier_parsers.set(TT::OPTION, [](Parser& p) -> QueryModifier {
    return {key::options, Parsed(self(p).parse_options())};
  });
  // parse_for also consumes its own FOR, and gives null when the next word is not XML, JSON or
  // BROWSE.
  t.query_modifier_parsers.set(TT::FOR, [](Parser& p) -> QueryModifier {
    return {key::for_, self(p).parse_for()};
  });

  // BEGIN always starts a block in T-SQL, never a name.
  t.id_var_tokens.erase(TT::BEGIN);
  t.alias_tokens.erase(TT::BEGIN);
  // ANTI and SEMI are ordinary names in T-SQL, which has no such join keywords, so they may serve
  // as table aliases.
  t.table_alias_tokens =
      (t.table_alias_tokens | TokenSet{TT::ANTI, TT::SEMI}) - TokenSet{TT::BEGIN};
  t.comment_table_alias_tokens.erase(TT::BEGIN);
  t.update_alias_tokens.erase(TT::BEGIN);

  // The inherited table is moved through the builder and assigned back, which keeps the base
  // functions beside the T-SQL ones without a copy.
  t.functions = tsql_functions(std::move(t.functions));

  t.join_hints = {"LOOP", "HASH", "MERGE", "REMOTE"};
  // add_bare sets just the keys it is given, so the inherited options have to be cleared to keep
  // them out of the T-SQL list.
  t.procedure_options.clear();
  add_bare(t.procedure_options,
           {"ENCRYPTION", "RECOMPILE", "SCHEMABINDING", "NATIVE_COMPILATION", "EXECUTE"});

  t.statement_parsers.set(TT::DECLARE, [](Parser& p) { return self(p).parse_declare(); });
  t.statement_parsers.set(TT::EXECUTE, [](Parser& p) { return self(p).parse_execute(); });

  t.range_parsers.set(TT::DCOLON, [](Parser& p, Expr* this_) -> Expr* {
    Expr* rhs = self(p).parse_function();
    // When the right side is no function call, the next token is taken as a name, with true
    // widening what is accepted.
    if (rhs == nullptr) rhs = self(p).parse_var(true);
    return p.build(exp::ScopeResolution, {{key::this_, this_}, {key::expression, rhs}});
  });

  t.no_paren_function_parsers["NEXT"] = [](Parser& p) { return self(p).parse_next_value_for(); };

  // Reads `JSON_ARRAYAGG(x ORDER BY y NULL ON NULL)` in the order the clauses are written. The
  // ordering and the null handling may each be absent.
  t.function_parsers["JSON_ARRAYAGG"] = [](Parser& p) -> Expr* {
    Expr* this_ = self(p).parse_bitwise();
    Expr* order = self(p).parse_order();
    TextOrNode null_handling = self(p).parse_on_handling("NULL", {"NULL", "ABSENT"});
    // The handling comes back either as text or as a node. Text sits in a local result, so it is
    // placed in the parser's arena to outlive this call.
    Value handling = null_handling.text ? Value::text_in(p.arena(), *null_handling.text)
                                        : Value(null_handling.node);
    return p.build(exp::JSONArrayAgg,
                   {{key::this_, this_}, {key::order, order}, {key::null_handling, handling}});
  };
  t.function_parsers["DATEPART"] = [](Parser& p) { return self(p).parse_datepart(); };

  // `::` casts to a known type; otherwise it resolves a name in a scope.
  t.column_operators.set(TT::DCOLON, [](Parser& p, Expr* this_, Expr* to) -> Expr* {
    // `x::INT` has a built-in type on the right and becomes a Cast. A function call, a
    // user-defined type or a missing right side gives a ScopeResolution, as in
    // `hierarchyid::GetRoot()`.
    if (to != nullptr && to->is(exp::DataType) && to->arg(key::this_).text() != "USERDEFINED") {
      return p.build(exp::Cast, {{key::this_, this_}, {key::to, to}});
    }
    return p.build(exp::ScopeResolution, {{key::this_, this_}, {key::expression, to}});
  });

  // This assignment replaces the inherited set, leaving offset as its single member.
  t.set_op_modifiers = {key::offset};

  // The keys are the prefixes of ODBC escapes, so `{ts '...'}` builds a Timestamp and `{d '...'}`
  // a Date.
  t.odbc_datetime_literals = {{"d", exp::Date}, {"t", exp::Time}, {"ts", exp::Timestamp}};
}

const ParserTables& TSQLParser::class_tables() {
  return kept_tables<ParserTables, &TSQLParser::build_tables>();
}

// ----- T-SQL statements and clauses -----

Expr* TSQLParser::parse_execute() {
  Expr* this_ = parse_table(true);
  Exprs expressions = parse_csv([&] { return parse_expression(); });
  Expr* execute = build(exp::Execute, {{key::this_, this_}, {key::expressions, expressions}});
  // The generic node is built first because the procedure's name is read through it. Lowering the
  // name makes the test ignore case; on a match a second node takes over the same target and
  // arguments.
  if (lower(execute->name()) == "sp_executesql") {
    execute = build(exp::ExecuteSql, {{key::this_, this_}, {key::expressions, expressions}});
  }
  return execute;
}

Expr* TSQLParser::parse_datepart() {
  static const TokenSet identifier_tokens = {TT::IDENTIFIER};
  // The extra token set lets the date part be written as an identifier token as well as a plain
  // word.
  Expr* this_ = parse_var(false, &identifier_tokens);
  // Without a comma the reference stores False, which no required-argument check reports.
  Value expression = match_token(TT::COMMA) ? Value(parse_bitwise()) : Value(false);
  return build(exp::Extract,
               {{key::this_, map_date_part(*this, this_)}, {key::expression, expression}});
}

Exprs TSQLParser::parse_options() {
  // Without OPTION this consumes nothing and returns an empty list, so parse_update can call it
  // unconditionally.
  if (!match_token(TT::OPTION)) return {};
  return parse_wrapped_csv([&]() -> Expr* {
    // This has to come first: OPTIMIZE is also a key of query_options, whose only continuation is
    // `FOR UNKNOWN`, so the parenthesised form would not match there.
    if (Expr* optimize_for = parse_optimize_for_values()) return optimize_for;
    Expr* option = parse_var_from_options(query_options());
    if (option == nullptr) return nullptr;
    // The equals sign is optional, so `MAXDOP 2` and `LABEL = 'x'` produce the same kind of node.
    match_token(TT::EQ);
    return build(exp::QueryOption,
                 {{key::this_, option}, {key::expression, parse_primary_or_var()}});
  });
}

Expr* TSQLParser::parse_optimize_for_values() {
  const int64_t index = token_index;
  if (!match_text_seq({"OPTIMIZE", "FOR"})) return nullptr;
  // Passing false only peeks, because parse_wrapped_csv below consumes the parenthesis itself.
  if (!match_token(TT::L_PAREN, false)) {
    // Both words are given back so that the caller can match `OPTIMIZE FOR UNKNOWN` from the
    // start.
    retreat_to(index);
    return nullptr;
  }
  Exprs values = parse_wrapped_csv([&]() -> Expr* {
    Expr* variable = parse_primary_or_var();
    if (match_token(TT::EQ)) {
      return build(exp::EQ, {{key::this_, variable}, {key::expression, parse_primary_or_var()}});
    }
    // UNKNOWN is consumed and the variable stands alone: `(@a = 1, @b UNKNOWN)` yields an EQ node
    // for @a and a bare @b.
    match_text_seq("UNKNOWN");
    return variable;
  });
  // The values are gathered in a Tuple so that this hint has the same name-and-expression shape as
  // the ones parse_options builds.
  return build(exp::QueryOption,
               {{key::this_, make(exp::Var, {{key::this_, store("OPTIMIZE FOR")}})},
                {key::expression, make(exp::Tuple, {{key::expressions, values}})}});
}

Expr* TSQLParser::parse_key_value_option() {
  Expr* this_ = parse_primary_or_var();
  Expr* expression = nullptr;
  // The value is optional: `ROOT('r')` stores the string, while a bare `ROOT` leaves the
  // expression null. The parenthesis is only peeked at, since parse_wrapped consumes it.
  if (match_token(TT::L_PAREN, false)) expression = parse_wrapped([&] { return parse_string(); });
  return make(exp::XMLKeyValueOption, {{key::this_, this_}, {key::expression, expression}});
}

Expr* TSQLParser::parse_for_clause_option(const Options& options) {
  // Passing false makes an unlisted word return null instead of being reported, which leaves it
  // for the key-value form.
  Expr* option = parse_var_from_options(options, false);
  if (option == nullptr) option = parse_key_value_option();
  return build(exp::QueryOption, {{key::this_, option}});
}

Expr* TSQLParser::parse_for() {
  // A pair that does not match consumes nothing, so FOR is still there for the attempts that
  // follow.
  if (match_pair(TT::FOR, TT::XML)) {
    Exprs options = parse_csv([&] { return parse_for_clause_option(for_xml_options()); });
    return build(exp::ForClause, {{key::kind, "XML"}, {key::expressions, options}});
  }
  if (match_pair(TT::FOR, TT::JSON)) {
    Exprs options = parse_csv([&] { return parse_for_clause_option(for_json_options()); });
    return build(exp::ForClause, {{key::kind, "JSON"}, {key::expressions, options}});
  }
  // FOR BROWSE takes no options.
  if (match_text_seq({"FOR", "BROWSE"})) return build(exp::ForClause, {{key::kind, "BROWSE"}});
  // Null tells the modifier entry in build_tables that no FOR clause was read here.
  return nullptr;
}

// ----- overrides -----

Expr* TSQLParser::parse_alter_table_set() {
  // T-SQL puts the settings in parentheses, as in `SET (...)`. They are consumed here and the base
  // rule parses what is inside.
  return parse_wrapped([&] { return Parser::parse_alter_table_set(); });
}

Expr* TSQLParser::parse_wrapped_select(bool table) {
  if (match_token(TT::MERGE)) {
    // The comments belong to the MERGE token just matched, so they are copied before parse_merge
    // moves on to other tokens.
    std::vector<std::string> comments = prev_comments();
    Expr* merge = parse_merge();
    if (merge != nullptr) merge->add_comments(comments, true);
    return merge;
  }
  return Parser::parse_wrapped_select(table);
}

Expr* TSQLParser::parse_dcolon() {
  // A known type goes to parse_types, so that x::varchar(max) is no function call.
  if (match_set(tables_->type_tokens, false)) return parse_types();
  Expr* function = parse_function();
  // A name that is neither a known type nor a call is read as a type. If it comes back as
  // USERDEFINED, the `::` operator in build_tables makes it a ScopeResolution.
  return function != nullptr ? function : parse_types();
}

Projections TSQLParser::parse_projections() {
  // `alias = expression` names a projection.
  Exprs projections = Parser::parse_projections().expressions;
  // The loop takes each pointer by reference, so a rewritten projection replaces the old one in
  // its place and the order is kept.
  for (Expr*& projection : projections) {
    if (projection == nullptr || !projection->is(exp::EQ)) continue;
    Expr* column = projection->this_();
    // Only a column on the left counts as an alias. In `SELECT total = a + b` it is one, while
    // `SELECT @x = 1` has a variable there and stays an EQ node.
    if (column == nullptr || !column->is(exp::Column)) continue;
    Expr* alias = column->this_();
    Expr* value = projection->expression();
    // As the reference's alias_ of a missing value (after an error at RAISE or WARN).
    if (value == nullptr) throw ParseError("SQL cannot be None");
    // A node with an alias argument of its own takes the name directly; others are wrapped in
    // Alias. Window has such an argument too but is wrapped, so its own alias is not overwritten.
    if (value->cls()->has_arg_type(key::alias) && !value->is(exp::Window)) {
      value->set(key::alias, alias);
      projection = value;
    } else {
      projection = make(exp::Alias, {{key::this_, value}, {key::alias, alias}});
    }
  }
  return {projections, {}};
}

Expr* TSQLParser::parse_commit_or_rollback() {
  // COMMIT and ROLLBACK share this rule, and the matches below replace prev_token, so the choice
  // must be made first.
  bool rollback = prev_token->token_type == TT::ROLLBACK;
  match_texts({"TRAN", "TRANSACTION"});
  Expr* this_ = parse_id_var();

  if (rollback) return build(exp::Rollback, {{key::this_, this_}});

  // There are three states: no value without a WITH clause, false for OFF, and true otherwise.
  // This keeps a plain COMMIT distinct from one that spells the setting out.
  Value durability;
  if (match_pair(TT::WITH, TT::L_PAREN)) {
    match_text_seq("DELAYED_DURABILITY");
    match_token(TT::EQ);
    if (match_text_seq("OFF")) {
      durability = false;
    } else {
      match_token(TT::ON);
      durability = true;
    }
    match_r_paren();
  }
  return build(exp::Commit, {{key::this_, this_}, {key::durability, durability}});
}

Expr* TSQLParser::parse_transaction() {
  if (match_texts({"TRAN", "TRANSACTION"})) {
    Expr* transaction = build(exp::Transaction, {{key::this_, parse_id_var()}});
    if (match_text_seq({"WITH", "MARK"})) transaction->set(key::mark, parse_string());
    return transaction;
  }
  // Without TRAN or TRANSACTION this is not a transaction, so the statement is kept as a raw
  // command starting at the token already consumed.
  return parse_as_command(prev_token);
}

Expr* TSQLParser::parse_returns() {
  // In `RETURNS @t TABLE (...)` the name comes before the type, so it is read before the base
  // rule. For `RETURNS INT` the token set does not match and the name stays null.
  Expr* table = parse_id_var(false, &returns_table_tokens());
  Expr* returns = Parser::parse_returns();
  returns->set(key::table, table);
  return returns;
}

Expr* TSQLParser::parse_convert(bool, std::optional<bool> safe) {
  // CONVERT puts the type first: `CONVERT(VARCHAR(10), d, 120)` gives the arguments type, value
  // and style, which from_arg_list assigns to Convert by position.
  Exprs args{parse_types()};
  match_token(TT::COMMA);
  for (Expr* arg : parse_csv([&] { return parse_assignment(); })) args.push_back(arg);
  Expr* convert = from_arg_list(arena(), exp::Convert, args);
  // An unspecified safe is stored as an empty value, which keeps it distinct from an explicit
  // false.
  convert->set(key::safe, safe ? Value(*safe) : Value());
  return convert;
}

Expr* TSQLParser::parse_column_def(Expr* this_, bool computed_column) {
  this_ = Parser::parse_column_def(this_, computed_column);
  if (this_ == nullptr) return nullptr;
  // The default is read before the mode because T-SQL writes them in that order: `@p INT = 5
  // OUTPUT`. The mode is stored with the case it was typed in.
  if (match_token(TT::EQ)) this_->set(key::default_, parse_disjunction());
  if (match_texts(column_definition_modes())) this_->set(key::output, prev_token->text);
  return this_;
}

Expr* TSQLParser::parse_user_defined_function(std::optional<TokenType> kind) {
  Expr* this_ = Parser::parse_user_defined_function(kind);

  // A result that is already a UserDefinedFunction is complete, whatever the kind, so it is
  // returned as it is.
  if (kind == TT::FUNCTION || (this_ != nullptr && this_->is(exp::UserDefinedFunction))) {
    return this_;
  }

  if (kind == TT::PROCEDURE && this_ != nullptr) {
    // Procedures list their parameters with or without parentheses.
    Exprs expressions(this_->expressions().begin(), this_->expressions().end());
    // AS or WITH right after the name means no parameters, as in `CREATE PROC p AS ...`. They are
    // only peeked at because the caller still needs them. Otherwise a bare list follows, as in
    // `CREATE PROC p @a INT`.
    if (expressions.empty() && !match_set(TokenSet{TT::ALIAS, TT::WITH}, false)) {
      expressions = parse_csv([&] { return parse_function_parameter(); });
    }
    // A Table is itself the procedure's name; another node holds the name in its `this` argument.
    Expr* name = this_->is(exp::Table) ? this_ : this_->this_();
    return build(exp::StoredProcedure,
                 {{key::this_, name},
                  {key::expressions, expressions},
                  {key::wrapped, this_->find_arg(key::wrapped).truthy() ? Value(true) : Value()}});
  }

  // Reached for a kind other than function or procedure, or when a procedure's name could not be
  // parsed, in which case the node wraps null.
  return build(exp::UserDefinedFunction, {{key::this_, this_}});
}

Expr* TSQLParser::parse_into_clause() {
  Expr* into = Parser::parse_into_clause();
  if (into == nullptr || !into->is(exp::Into)) return into;
  // A #temp target makes the INTO temporary.
  Expr* table = into->find(exp::Table);
  if (table != nullptr) {
    Expr* identifier = table->this_();
    // The reference fails outside the grammar on a table without a name (after an error).
    if (identifier == nullptr) throw AttributeError("'NoneType' object has no attribute 'args'");
    // The flag was put on the identifier when the name was parsed. Copying it up lets users of the
    // INTO node see it without walking down to the table.
    if (identifier->arg(key::temporary).truthy()) into->set(key::temporary, true);
  }
  return into;
}

Expr* TSQLParser::parse_id_var(bool any_token, const TokenSet* tokens) {
  bool is_temporary = match_token(TT::HASH);
  // The second HASH is tried only after a first one, so `#t` sets one flag here and `##t` sets
  // both.
  bool is_global = is_temporary && match_token(TT::HASH);

  Expr* this_ = Parser::parse_id_var(any_token, tokens);
  if (this_ != nullptr) {
    // For `##t` both flags are true, so the global case has to be tested first.
    if (is_global) {
      this_->set(key::global_, true);
    } else if (is_temporary) {
      this_->set(key::temporary, true);
    }
  }
  return this_;
}

Expr* TSQLParser::parse_table_parts(bool schema, bool is_db_reference, bool wildcard, bool fast) {
  Expr* table = Parser::parse_table_parts(schema, is_db_reference, wildcard, fast);
  if (table == nullptr || !table->is(exp::Table)) return table;
  Expr* identifier = table->this_();
  if (identifier == nullptr || !identifier->is(exp::Identifier)) return table;

  // #name is a local temporary table, ##name a global one.
  std::string_view name = table->name();
  // Here the marks are part of the identifier's text rather than separate HASH tokens. `##` is
  // tested first because `##t` also starts with `#`, and cutting one character would leave `#t` as
  // the name.
  if (name.starts_with("##")) {
    identifier->set(key::this_, name.substr(2));
    identifier->set(key::global_, true);
  } else if (name.starts_with("#")) {
    identifier->set(key::this_, name.substr(1));
    identifier->set(key::temporary, true);
  }
  return table;
}

Expr* TSQLParser::parse_create() {
  Expr* create = Parser::parse_create();
  if (create == nullptr || !create->is(exp::Create)) return create;

  Expr* target = create->this_();
  // With a column list, as in `CREATE TABLE #t (a INT)`, the target is a Schema around the table;
  // without one it is the table itself.
  Expr* table = target != nullptr && target->is(exp::Schema) ? target->this_() : target;
  if (table != nullptr && table->is(exp::Table) && table->this_() != nullptr &&
      table->this_()->arg(key::temporary).truthy()) {
    Expr* properties = create->arg(key::properties).node();
    // A statement without properties has no node to append to, so an empty one is attached first.
    if (properties == nullptr) {
      properties = make(exp::Properties, {{key::expressions, Exprs{}}});
      create->set(key::properties, properties);
    }
    properties->append(key::expressions, make(exp::TemporaryProperty));
  }
  return create;
}

Expr* TSQLParser::parse_if() {
  Expr* this_ = parse_condition();
  Expr* true_ = parse_block();
  // A missing ELSE is stored as false rather than null. Each branch is a block, so it may hold
  // more than one statement.
  Value false_ = match_token(TT::ELSE) ? Value(parse_block()) : Value(false);
  return build(exp::IfBlock, {{key::this_, this_}, {key::true_, true_}, {key::false_, false_}});
}

Expr* TSQLParser::parse_unique() {
  Expr* this_ = nullptr;
  if (match_texts({"CLUSTERED", "NONCLUSTERED"})) {
    // The keyword may be typed in any case, while the constraint table is looked up in upper case.
    // The entry found parses what follows, as in `UNIQUE CLUSTERED (a)`.
    this_ = tables_->constraint_parsers.at(upper(prev_token->text))(*this);
  } else {
    // Otherwise an optional constraint name and the column list follow, as in `UNIQUE (a, b)`.
    this_ = parse_schema(parse_id_var(false));
  }
  return build(exp::UniqueColumnConstraint, {{key::this_, this_}});
}

Expr* TSQLParser::parse_update() {
  Expr* update = Parser::parse_update();
  // OPTION comes last in an UPDATE, so it is read after the base rule has finished. Without it the
  // list is empty.
  update->set(key::options, parse_options());
  return update;
}

Expr* TSQLParser::parse_partition_list() {
  // The outer parenthesis is matched as part of this sequence, which is why it needs its own
  // closing match below.
  if (!match_text_seq({"WITH", "(", "PARTITIONS"})) return nullptr;

  auto parse_range = [&]() -> Expr* {
    Expr* low = parse_bitwise();
    Expr* high = match_text_seq("TO") ? parse_bitwise() : nullptr;
    if (high == nullptr) return low;
    return build(exp::PartitionRange, {{key::this_, low}, {key::expression, high}});
  };
  // `WITH (PARTITIONS (1, 3 TO 5))` gives two entries, the number 1 and a PartitionRange from 3 to
  // 5. The inner parentheses are consumed here.
  Expr* partition = build(exp::Partition, {{key::expressions, parse_wrapped_csv(parse_range)}});
  match_r_paren();
  return partition;
}

Expr* TSQLParser::parse_alter_table_alter() {
  Expr* expression = Parser::parse_alter_table_alter();
  if (expression != nullptr) {
    // A collation name is a name, not a column.
    Expr* collation = expression->arg(key::collate).node();
    if (collation != nullptr && collation->is(exp::Column) && collation->this_() != nullptr &&
        collation->this_()->is(exp::Identifier)) {
      // The Column node stays, and only the identifier inside it is exchanged for a Var of the
      // same name.
      collation->set(key::this_, make(exp::Var, {{key::this_, collation->this_()->name()}}));
    }
  }
  return expression;
}

// Reading each part as an ordered expression allows a direction per column, as in `PRIMARY KEY (a
// ASC, b DESC)`.
Expr* TSQLParser::parse_primary_key_part() { return parse_ordered(); }

}  // namespace sqlkit
