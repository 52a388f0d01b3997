// Other statements: SET, USE, SHOW, DESCRIBE, GRANT/REVOKE, transactions, CACHE, KILL,
// REFRESH, ANALYZE, DECLARE.
#include <optional>
#include <string>
#include <vector>

#include "sqlkit/dialect_settings/errors.hpp"
#include "sqlkit/parser/parser.hpp"

namespace sqlkit {
namespace {

// How the reference formats a node into an option text (its SQL); only literals occur here.
std::string node_text(const Expr* node) {
  // A null node gives the text None, so an option whose number is absent still gets a text instead
  // of a null dereference.
  return node != nullptr ? std::string(node->name()) : std::string("None");
}

}  // namespace

// Reads the optional parts in one fixed order: object kind, style word, FORMAT property, target,
// properties, partition, and last AS JSON, which is matched inside the final build call. Braced
// initializers run left to right, so that match sees the tokens after the partition.
Expr* Parser::parse_describe() {
  std::optional<std::string> kind;
  if (match_set(tables_->creatables)) kind = prev_token->text;
  std::optional<std::string> style;
  // The style is stored in upper case, while the kind above keeps the spelling of the source.
  if (match_texts(tables_->describe_styles)) style = upper(prev_token->text);
  if (match_token(TokenType::DOT)) {
    // The style word was the start of a dotted name.
    style.reset();
    // Two tokens were consumed, the style word and the dot, so going back two puts the cursor on
    // the word again. In DESCRIBE extended.t the cursor stands on t, moves back to extended, and
    // the table parser then reads the whole dotted name.
    retreat_to(token_index - 2);
  }

  Parsed format;
  // The false argument only peeks, which leaves FORMAT in place for parse_property to read as the
  // property's own keyword.
  if (match_token(TokenType::FORMAT, false)) format = parse_property();

  // A token that can start a statement makes the target a nested statement, as in DESCRIBE SELECT
  // 1; otherwise the target is a table name.
  Expr* this_ =
      match_set(tables_->statement_parsers, false) ? parse_statement() : parse_table(true);

  Expr* properties = parse_properties();
  Value expressions;
  // Describe takes the list inside the properties node, not the node itself, and the value stays
  // empty when there are no properties.
  if (properties != nullptr) expressions = Value::list_in(arena(), properties->expressions());
  Expr* partition = parse_partition_list();
  return build(exp::Describe,
               {{key::this_, this_},
                {key::style, style ? ValueRef(*style) : Value()},
                {key::kind, kind ? ValueRef(*kind) : Value()},
                {key::expressions, expressions},
                {key::partition, partition},
                {key::format, format.is_list ? ValueRef(format.list) : Value(format.node)},
                {key::as_json, Value(match_text_seq({"AS", "JSON"}))}});
}

Expr* Parser::parse_kill() {
  // The kind word has to be consumed before parse_primary runs below, or it would be read as the
  // target. KILL 123 has no such word and leaves the kind null.
  Expr* kind = match_texts({"CONNECTION", "QUERY"}) ? var(prev_token->text) : nullptr;
  return build(exp::Kill, {{key::this_, parse_primary()}, {key::kind, kind}});
}

Expr* Parser::parse_use() {
  // A first word outside the usables table is no error here: USE db yields a null kind and db is
  // then read as the table, while USE ROLE r yields ROLE and then r.
  Expr* kind = parse_var_from_options(tables_->usables, false);
  return build(exp::Use, {{key::kind, kind}, {key::this_, parse_table(false)}});
}

Expr* Parser::parse_uncache() {
  if (!match_token(TokenType::TABLE)) raise_error("Expecting TABLE after UNCACHE");
  // IF EXISTS comes before the name, so it must be consumed before parse_table runs in the build
  // call.
  bool exists = parse_exists();
  return build(exp::Uncache, {{key::exists, Value(exists)}, {key::this_, parse_table(true)}});
}

// LAZY, the word TABLE, the OPTIONS clause and AS can each be absent. The query comes last and is
// parsed inside the build call, after the alias token has been skipped.
Expr* Parser::parse_cache() {
  bool lazy = match_text_seq("LAZY");
  match_token(TokenType::TABLE);
  Expr* table = parse_table(true);

  Exprs options;
  if (match_text_seq("OPTIONS")) {
    match_l_paren();
    Expr* option_key = parse_string();
    match_token(TokenType::EQ);
    Expr* option_value = parse_string();
    // One key and value pair is kept as a flat list of two nodes, so OPTIONS('a' = 'b') becomes
    // ['a', 'b'] with no node for the equals sign.
    options = {option_key, option_value};
    match_r_paren();
  }

  match_token(TokenType::ALIAS);
  return build(exp::Cache, {{key::this_, table},
                            {key::lazy, Value(lazy)},
                            {key::options, options},
                            {key::expression, parse_select(true)}});
}

// The kind, such as DEFERRED, comes before the optional word TRANSACTION or WORK, and the
// comma-separated modes follow it.
Expr* Parser::parse_transaction() {
  std::optional<std::string> this_;
  if (match_texts(tables_->transaction_kind)) this_ = prev_token->text;

  match_texts({"TRANSACTION", "WORK"});

  std::vector<std::string_view> modes;
  while (true) {
    std::string mode;
    // A mode is a run of plain words joined by single spaces. NOT is listed separately because it
    // has its own token type and would otherwise end the run. READ WRITE, ISOLATION LEVEL
    // SERIALIZABLE gives two modes, split at the comma.
    while (match_token(TokenType::VAR) || match_token(TokenType::NOT)) {
      if (!mode.empty()) mode += ' ';
      mode += prev_token->text;
    }
    // The list holds views, and the local string dies at the end of this pass, so its text must go
    // through store first. An empty run adds no mode.
    if (!mode.empty()) modes.push_back(store(mode));
    if (!match_token(TokenType::COMMA)) break;
  }

  return build(exp::Transaction, {{key::this_, this_ ? ValueRef(*this_) : Value()},
                                  {key::modes, ValueRef::texts(modes)}});
}

// Serves both statements and tells them apart by prev_token, so it must be entered right after the
// COMMIT or ROLLBACK keyword was consumed.
Expr* Parser::parse_commit_or_rollback() {
  Value chain;
  Expr* savepoint = nullptr;
  // Taken before the matches below, since a successful match moves prev_token off the keyword.
  bool is_rollback = prev_token->token_type == TokenType::ROLLBACK;

  match_texts({"TRANSACTION", "WORK"});

  if (match_text_seq("TO")) {
    // The word SAVEPOINT is optional: TO sp and TO SAVEPOINT sp give the same node.
    match_text_seq("SAVEPOINT");
    savepoint = parse_id_var();
  }

  if (match_token(TokenType::AND)) {
    // The chain value has three states: empty without AND, true for AND CHAIN, false for AND NO
    // CHAIN.
    chain = Value(!match_text_seq("NO"));
    match_text_seq("CHAIN");
  }

  if (is_rollback) return build(exp::Rollback, {{key::savepoint, savepoint}});
  return build(exp::Commit, {{key::chain, chain}});
}

Expr* Parser::parse_refresh() {
  std::string_view kind;
  if (match_token(TokenType::TABLE)) {
    kind = "TABLE";
  } else if (match_text_seq({"MATERIALIZED", "VIEW"})) {
    kind = "MATERIALIZED VIEW";
  }

  // A string is tried first because it is the one target accepted without a kind, as the check
  // below requires.
  Expr* this_ = parse_string();
  if (this_ == nullptr) this_ = parse_table();
  // Without TABLE or MATERIALIZED VIEW in front, a target that is not a literal, or no target at
  // all, turns the statement into a command.
  if (kind.empty() && (this_ == nullptr || !this_->is(exp::Literal))) {
    return parse_as_command(prev_token);
  }
  return build(exp::Refresh, {{key::this_, this_}, {key::kind, kind}});
}

// Works through style words, target, partition, mode, inner expression and properties in that
// order. Keyword handlers from analyze_expression_parsers build the inner expression, and a
// partition clause that cannot be parsed turns the whole statement into a command.
Expr* Parser::parse_analyze() {
  // Kept because prev_token moves on with each match, and the fallback has to begin at the ANALYZE
  // keyword.
  const Token* start = prev_token;
  // DuckDB: ANALYZE alone analyzes every table.
  if (!present(curr_token)) return build(exp::Analyze);

  std::vector<std::string> options;
  while (match_texts(tables_->analyze_styles)) {
    // This style takes a number, which becomes part of the same option text: BUFFER_USAGE_LIMIT
    // 100 is one option, not two.
    if (upper(prev_token->text) == "BUFFER_USAGE_LIMIT") {
      options.push_back("BUFFER_USAGE_LIMIT " + node_text(parse_number()));
    } else {
      options.push_back(upper(prev_token->text));
    }
  }

  Expr* this_ = nullptr;
  Expr* inner_expression = nullptr;
  std::optional<std::string> kind;
  // The word is only peeked at, before it is known to be a kind. The branches that turn out to
  // have no kind reset it again.
  if (present(curr_token)) kind = upper(curr_token->text);

  if (match_token(TokenType::TABLE) || match_token(TokenType::INDEX)) {
    this_ = parse_table_parts();
  } else if (match_text_seq("TABLES")) {
    if (match_set(TokenSet{TokenType::FROM, TokenType::IN})) {
      // TABLES IN db gives the kind TABLES IN. Without FROM or IN the kind stays TABLES and there
      // is no target.
      kind = *kind + " " + upper(prev_token->text);
      // Called this way, the table parser files the name under db rather than as a table: TABLES
      // IN db yields Table(db=db). The DATABASE branch makes the same call.
      this_ = parse_table(true, false, nullptr, false, true);
    }
  } else if (match_text_seq("DATABASE")) {
    this_ = parse_table(true, false, nullptr, false, true);
  } else if (match_text_seq("CLUSTER")) {
    this_ = parse_table();
  } else if (match_texts(tables_->analyze_expression_parsers)) {
    // Inner expression keywords come before the fall-back to a table name.
    kind.reset();
    // The handler receives the parser with its keyword already consumed and reads it back from
    // prev_token, so nothing may be matched between the lookup and the call.
    inner_expression = tables_->analyze_expression_parsers.at(upper(prev_token->text))(*this);
  } else {
    // Presto: no kind at all.
    kind.reset();
    this_ = parse_table_parts();
  }

  // A failed attempt yields null instead of an error. If a partition keyword is then still
  // waiting, the clause has an unsupported form, as in PARTITION x without parentheses, and the
  // statement is kept as a command.
  Expr* partition = try_parse([&] { return parse_partition_list(); });
  if (partition == nullptr && match_texts(tables_->partition_keywords)) {
    return parse_as_command(start);
  }

  // StarRocks: WITH SYNC MODE / WITH ASYNC MODE.
  std::optional<std::string> mode;
  if (match_text_seq({"WITH", "SYNC", "MODE"}) || match_text_seq({"WITH", "ASYNC", "MODE"})) {
    // After the three-word match the cursor is one past MODE, so two back is SYNC or ASYNC. With
    // WITH at 3, SYNC at 4 and MODE at 5, the index is 6 and 6 - 2 picks 4.
    mode = "WITH " + upper(token_list[static_cast<size_t>(token_index - 2)].text) + " MODE";
  }

  // This is the place for an expression that follows a target, such as COMPUTE STATISTICS after
  // TABLE t. A match here replaces an expression found in the target step.
  if (match_texts(tables_->analyze_expression_parsers)) {
    inner_expression = tables_->analyze_expression_parsers.at(upper(prev_token->text))(*this);
  }

  Expr* properties = parse_properties();
  std::vector<std::string_view> stored_options;
  // The option strings are local to this call, so their text goes through store before the node
  // refers to it.
  for (const auto& option : options) stored_options.push_back(store(option));
  return build(exp::Analyze, {{key::kind, kind ? ValueRef(*kind) : Value()},
                              {key::this_, this_},
                              {key::mode, mode ? ValueRef(*mode) : Value()},
                              {key::partition, partition},
                              {key::properties, properties},
                              {key::expression, inner_expression},
                              {key::options, ValueRef::texts(stored_options)}});
}

Expr* Parser::parse_analyze_statistics() {
  std::optional<std::string> this_;
  // Must be read before DELTA is tried, because prev_token still holds the keyword that led here,
  // for example COMPUTE or ESTIMATE.
  std::string kind = upper(prev_token->text);
  std::optional<std::string> option;
  if (match_text_seq("DELTA")) option = upper(prev_token->text);
  Exprs expressions;

  if (!match_text_seq("STATISTICS")) raise_error("Expecting token STATISTICS");

  if (match_text_seq("NOSCAN")) {
    this_ = "NOSCAN";
  } else if (match_token(TokenType::FOR)) {
    // The two-word form is consumed whole and takes no column list. FOR COLUMNS a, b goes through
    // the check below instead and collects both columns.
    if (match_text_seq({"ALL", "COLUMNS"})) this_ = "FOR ALL COLUMNS";
    // The reference tests the word against the text "COLUMNS" itself, so any part of it matches.
    if (present(curr_token) && curr_token->token_type != TokenType::STRING &&
        std::string_view("COLUMNS").find(upper(curr_token->text)) != std::string_view::npos) {
      advance_cursor();
      this_ = "FOR COLUMNS";
      expressions = parse_csv([&] { return parse_column_reference(); });
    }
  } else if (match_text_seq("SAMPLE")) {
    Expr* sample = parse_number();
    std::optional<std::string> sample_kind;
    // SAMPLE 5 PERCENT stores 5 with the kind PERCENT. With no percent token the kind stays empty
    // and the next word is left unread.
    if (match_token(TokenType::PERCENT)) sample_kind = upper(prev_token->text);
    expressions = {build(
        exp::AnalyzeSample,
        {{key::sample, sample}, {key::kind, sample_kind ? ValueRef(*sample_kind) : Value()}})};
  }

  return build(exp::AnalyzeStatistics, {{key::kind, kind},
                                        {key::option, option ? ValueRef(*option) : Value()},
                                        {key::this_, this_ ? ValueRef(*this_) : Value()},
                                        {key::expressions, expressions}});
}

// Returns a node even when neither REF UPDATE nor STRUCTURE follows; its fields are then empty.
Expr* Parser::parse_analyze_validate() {
  std::optional<std::string> kind;
  std::optional<std::string> this_;
  Expr* expression_ = nullptr;
  if (match_text_seq({"REF", "UPDATE"})) {
    kind = "REF";
    this_ = "UPDATE";
    // The longer clause replaces the short text set just above, so the node holds one complete
    // phrase.
    if (match_text_seq({"SET", "DANGLING", "TO", "NULL"})) this_ = "UPDATE SET DANGLING TO NULL";
  } else if (match_text_seq("STRUCTURE")) {
    kind = "STRUCTURE";
    if (match_text_seq({"CASCADE", "FAST"})) {
      this_ = "CASCADE FAST";
    } else if (match_text_seq({"CASCADE", "COMPLETE"}) && match_texts({"ONLINE", "OFFLINE"})) {
      this_ = "CASCADE COMPLETE " + upper(prev_token->text);
      expression_ = parse_into_clause();
    }
  }
  return build(exp::AnalyzeValidate, {{key::kind, kind ? ValueRef(*kind) : Value()},
                                      {key::this_, this_ ? ValueRef(*this_) : Value()},
                                      {key::expression, expression_}});
}

Expr* Parser::parse_analyze_columns() {
  std::string this_ = upper(prev_token->text);
  // Null means COLUMNS did not follow, and the caller then has no inner expression. On success
  // prev_token has moved to COLUMNS, so the text below joins the saved keyword with it.
  if (!match_text_seq("COLUMNS")) return nullptr;
  return build(exp::AnalyzeColumns, {{key::this_, this_ + " " + upper(prev_token->text)}});
}

Expr* Parser::parse_analyze_delete() {
  std::optional<std::string> kind;
  if (match_text_seq("SYSTEM")) kind = upper(prev_token->text);
  // SYSTEM is optional, but without STATISTICS no node is built and null goes back to
  // parse_analyze.
  if (!match_text_seq("STATISTICS")) return nullptr;
  return build(exp::AnalyzeDelete, {{key::kind, kind ? ValueRef(*kind) : Value()}});
}

Expr* Parser::parse_analyze_list() {
  if (!match_text_seq({"CHAINED", "ROWS"})) return nullptr;
  return build(exp::AnalyzeListChainedRows, {{key::expression, parse_into_clause()}});
}

// The leading keyword, such as UPDATE or DROP, is saved first. The column list and the clauses
// after it are read only when HISTOGRAM ON follows; otherwise the node carries just that keyword.
Expr* Parser::parse_analyze_histogram() {
  std::string this_ = upper(prev_token->text);
  Expr* expression_ = nullptr;
  Exprs expressions;
  std::optional<std::string> update_options;

  if (match_text_seq({"HISTOGRAM", "ON"})) {
    expressions = parse_csv([&] { return parse_column_reference(); });
    std::vector<std::string> with_expressions;
    while (match_token(TokenType::WITH)) {
      if (match_texts({"SYNC", "ASYNC"})) {
        // StarRocks: WITH SYNC MODE / WITH ASYNC MODE.
        if (match_text_seq("MODE", false)) {
          with_expressions.push_back(upper(prev_token->text) + " MODE");
          advance_cursor();
        }
      } else {
        Expr* buckets = parse_number();
        // WITH 10 BUCKETS is stored as the single text 10 BUCKETS, and several WITH clauses
        // collect in one list.
        if (match_text_seq("BUCKETS")) with_expressions.push_back(node_text(buckets) + " BUCKETS");
      }
    }
    if (!with_expressions.empty()) {
      std::vector<std::string_view> stored;
      for (const auto& text : with_expressions) stored.push_back(store(text));
      expression_ = build(exp::AnalyzeWith, {{key::expressions, ValueRef::texts(stored)}});
    }

    // UPDATE is peeked at for the same reason as MODE above: prev_token must still be MANUAL or
    // AUTO, the word that is stored.
    if (match_texts({"MANUAL", "AUTO"}) && match_token(TokenType::UPDATE, false)) {
      update_options = upper(prev_token->text);
      advance_cursor();
    } else if (match_text_seq({"USING", "DATA"})) {
      // USING DATA shares the expression field with the WITH clauses and, being read later, takes
      // the field over.
      expression_ = build(exp::UsingData, {{key::this_, parse_string()}});
    }
  }

  return build(exp::AnalyzeHistogram,
               {{key::this_, this_},
                {key::expressions, expressions},
                {key::expression, expression_},
                {key::update_options, update_options ? ValueRef(*update_options) : Value()}});
}

// A SHOW form without an entry in show_parsers is kept as a command.
Expr* Parser::parse_show() {
  ParserRule parser = find_parser(tables_->show_parsers);
  if (parser != nullptr) return parser(*this);
  return parse_as_command(prev_token);
}

Expr* Parser::parse_set_item_assignment(std::optional<std::string_view> kind) {
  // Start of the item, restored when it is no assignment, so that parse_set finds the unread
  // tokens and falls back to a command.
  int64_t index = token_index;

  // An empty kind compares unequal to both words, so a plain SET item skips this branch. SESSION
  // TRANSACTION passes false for the global flag and GLOBAL TRANSACTION passes true.
  if ((kind == "GLOBAL" || kind == "SESSION") && match_text_seq("TRANSACTION")) {
    return parse_set_transaction(kind == "GLOBAL");
  }

  Expr* left = parse_primary();
  if (left == nullptr) left = parse_column();
  bool assignment_delimiter = match_texts(tables_->set_assignment_delimiters);

  // Whether a missing delimiter rejects the item depends on the dialect tables, but a missing left
  // side rejects it in any case.
  if (left == nullptr || (tables_->set_requires_assignment_delimiter && !assignment_delimiter)) {
    retreat_to(index);
    return nullptr;
  }

  // The value goes through the statement parser, so it can be a literal, an expression or a
  // subquery such as (SELECT 1).
  Expr* right = parse_statement();
  if (right == nullptr) right = parse_id_var();
  // A bare word on the right is a value rather than a column reference, so x = y stores Var(y).
  if (right != nullptr && right->is({exp::Column, exp::Identifier})) right = var(right->name());

  Expr* this_ = build(exp::EQ, {{key::this_, left}, {key::expression, right}});
  return build(exp::SetItem, {{key::this_, this_}, {key::kind, kind ? ValueRef(*kind) : Value()}});
}

Expr* Parser::parse_set_transaction(bool global_) {
  // The match may fail without harm, because parse_set_item_assignment has already consumed the
  // word when it calls here.
  match_text_seq("TRANSACTION");
  Exprs characteristics =
      parse_csv([&] { return parse_var_from_options(tables_->transaction_characteristics); });
  return build(exp::SetItem, {{key::expressions, characteristics},
                              {key::kind, "TRANSACTION"},
                              {key::global_, Value(global_)}});
}

Expr* Parser::parse_set_item() {
  ParserRule parser = find_parser(tables_->set_parsers);
  return parser != nullptr ? parser(*this) : parse_set_item_assignment();
}

// Parses the whole item list first and judges it afterwards: any token left over discards the Set
// node and reparses the text as a command.
Expr* Parser::parse_set(bool unset, bool tag) {
  int64_t index = token_index;
  Exprs items = parse_csv([&] { return parse_set_item(); });
  Expr* set = build(exp::Set, {{key::expressions, items}, {key::unset, unset}, {key::tag, tag}});

  // Anything left over is syntax the assignments do not model.
  if (present(curr_token)) {
    // Going back to the first item also makes SET the previous token again, so the command starts
    // at the keyword and keeps the rest, as in SET NAMES utf8.
    retreat_to(index);
    return parse_as_command(prev_token);
  }
  return set;
}

Expr* Parser::parse_grant_privilege() {
  // A privilege is the words up to a comma (next privilege), ON (end of the list) or a
  // parenthesis (its column list).
  std::string privilege;
  // The stop token is only peeked at, because the list parser needs the comma, the caller needs
  // ON, and the column list needs its parenthesis. ALL PRIVILEGES ON therefore ends as the one
  // name ALL PRIVILEGES.
  while (present(curr_token) && !match_set(tables_->privilege_follow_tokens, false)) {
    if (!privilege.empty()) privilege += ' ';
    privilege += upper(curr_token->text);
    advance_cursor();
  }

  // The reference builds the name with exp.var, which refuses an empty one.
  if (privilege.empty()) throw ValueError("Cannot convert empty name into var.");
  Expr* this_ = var(privilege);
  // An optional keeps a privilege without a column list apart from one whose list is empty.
  std::optional<Exprs> expressions;
  if (match_token(TokenType::L_PAREN, false)) {
    expressions = parse_wrapped_csv([&] { return parse_column(); });
  }
  return build(
      exp::GrantPrivilege,
      {{key::this_, this_}, {key::expressions, expressions ? ValueRef(*expressions) : Value()}});
}

Expr* Parser::parse_grant_principal() {
  std::string kind;
  bool has_kind = match_texts({"ROLE", "GROUP"});
  if (has_kind) kind = upper(prev_token->text);
  Expr* principal = parse_id_var();
  if (principal == nullptr) return nullptr;
  // A principal without ROLE or GROUP gets the kind false, not an empty value.
  return build(exp::GrantPrincipal,
               {{key::this_, principal}, {key::kind, has_kind ? ValueRef(kind) : Value(false)}});
}

// Reads what GRANT and REVOKE have in common, up to the securable. A null securable tells the
// caller to fall back to a command.
GrantRevokeParts Parser::parse_grant_revoke_common() {
  GrantRevokeParts parts;
  parts.privileges = parse_csv([&] { return parse_grant_privilege(); });

  match_token(TokenType::ON);
  if (match_set(tables_->creatables)) parts.kind = upper(prev_token->text);

  // MySQL names securables such as "foo.*" and "*.*", which table parts do not cover.
  parts.securable = try_parse([&] { return parse_table_parts(); });
  return parts;
}

// Falls back to a command in three cases: the securable could not be parsed, TO is missing, or
// tokens remain after the optional WITH GRANT OPTION.
Expr* Parser::parse_grant() {
  const Token* start = prev_token;

  GrantRevokeParts parts = parse_grant_revoke_common();
  if (parts.securable == nullptr || !match_text_seq("TO")) return parse_as_command(start);

  Exprs principals = parse_csv([&] { return parse_grant_principal(); });
  bool grant_option = match_text_seq({"WITH", "GRANT", "OPTION"});

  if (present(curr_token)) return parse_as_command(start);

  return build(exp::Grant, {{key::privileges, parts.privileges},
                            {key::kind, parts.kind ? ValueRef(*parts.kind) : Value()},
                            {key::securable, parts.securable},
                            {key::principals, principals},
                            {key::grant_option, Value(grant_option)}});
}

Expr* Parser::parse_revoke() {
  const Token* start = prev_token;

  // Must come before the privileges, since parse_grant_privilege joins nearly any words into a
  // name and would take this phrase as part of the first one.
  bool grant_option = match_text_seq({"GRANT", "OPTION", "FOR"});

  GrantRevokeParts parts = parse_grant_revoke_common();
  if (parts.securable == nullptr || !match_text_seq("FROM")) return parse_as_command(start);

  Exprs principals = parse_csv([&] { return parse_grant_principal(); });

  std::optional<std::string> cascade;
  if (match_texts({"CASCADE", "RESTRICT"})) cascade = upper(prev_token->text);

  // CASCADE and RESTRICT are the only words modelled after the principals; anything further keeps
  // the statement as a command.
  if (present(curr_token)) return parse_as_command(start);

  return build(exp::Revoke, {{key::privileges, parts.privileges},
                             {key::kind, parts.kind ? ValueRef(*parts.kind) : Value()},
                             {key::securable, parts.securable},
                             {key::principals, principals},
                             {key::grant_option, Value(grant_option)},
                             {key::cascade, cascade ? ValueRef(*cascade) : Value()}});
}

Expr* Parser::parse_format_name() {
  // Snowflake accepts a string or an identifier for FILE_FORMAT = <format_name>.
  Expr* value = parse_string();
  if (value == nullptr) value = parse_table_parts();
  return build(exp::Property, {{key::this_, var("FORMAT_NAME")}, {key::value, value}});
}

// One item can declare several names that share a type and a default, so the names are kept as a
// list.
Expr* Parser::parse_declareitem() {
  match_texts({"VAR", "VARIABLE"});

  Exprs vars = parse_csv([&] { return parse_id_var(); });
  if (vars.empty()) return nullptr;

  match_token(TokenType::ALIAS);
  Expr* kind = match_token(TokenType::TABLE) ? parse_schema() : parse_types();
  // False marks an item with no default. DEFAULT and the equals sign both introduce one.
  Value default_(false);
  if (match_token(TokenType::DEFAULT) || match_token(TokenType::EQ))
    default_ = Value(parse_bitwise());

  return build(exp::DeclareItem,
               {{key::this_, vars}, {key::kind, kind}, {key::default_, default_}});
}

Expr* Parser::parse_declare() {
  const Token* start = prev_token;
  bool replace = match_text_seq({"OR", "REPLACE"});
  // The whole list is one attempt: an error in any item gives an empty list, and the statement
  // then becomes a command, as it does when tokens are left over.
  Exprs expressions = try_parse([&] { return parse_csv([&] { return parse_declareitem(); }); });

  if (expressions.empty() || present(curr_token)) return parse_as_command(start);

  return build(exp::Declare, {{key::expressions, expressions}, {key::replace, Value(replace)}});
}

}  // namespace sqlkit
