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
  return node != nullptr ? std::string(node->name()) : std::string("None");
}

}  // namespace

Expr* Parser::_parse_describe() {
  std::optional<std::string> kind;
  if (_match_set(tables_->creatables)) kind = _prev->text;
  std::optional<std::string> style;
  if (_match_texts(tables_->describe_styles)) style = upper(_prev->text);
  if (_match(TokenType::DOT)) {
    // The style word was the start of a dotted name.
    style.reset();
    _retreat(_index - 2);
  }

  Parsed format;
  if (_match(TokenType::FORMAT, false)) format = _parse_property();

  Expr* this_ =
      _match_set(tables_->statement_parsers, false) ? _parse_statement() : _parse_table(true);

  Expr* properties = _parse_properties();
  Value expressions;
  if (properties != nullptr) expressions = Value::list_in(arena(), properties->expressions());
  Expr* partition = _parse_partition();
  return build(exp::Describe,
               {{key::this_, this_},
                {key::style, style ? ValueRef(*style) : Value()},
                {key::kind, kind ? ValueRef(*kind) : Value()},
                {key::expressions, expressions},
                {key::partition, partition},
                {key::format, format.is_list ? ValueRef(format.list) : Value(format.node)},
                {key::as_json, Value(_match_text_seq({"AS", "JSON"}))}});
}

Expr* Parser::_parse_kill() {
  Expr* kind = _match_texts({"CONNECTION", "QUERY"}) ? var(_prev->text) : nullptr;
  return build(exp::Kill, {{key::this_, _parse_primary()}, {key::kind, kind}});
}

Expr* Parser::_parse_use() {
  Expr* kind = _parse_var_from_options(tables_->usables, false);
  return build(exp::Use, {{key::kind, kind}, {key::this_, _parse_table(false)}});
}

Expr* Parser::_parse_uncache() {
  if (!_match(TokenType::TABLE)) raise_error("Expecting TABLE after UNCACHE");
  bool exists = _parse_exists();
  return build(exp::Uncache, {{key::exists, Value(exists)}, {key::this_, _parse_table(true)}});
}

Expr* Parser::_parse_cache() {
  bool lazy = _match_text_seq("LAZY");
  _match(TokenType::TABLE);
  Expr* table = _parse_table(true);

  Exprs options;
  if (_match_text_seq("OPTIONS")) {
    _match_l_paren();
    Expr* option_key = _parse_string();
    _match(TokenType::EQ);
    Expr* option_value = _parse_string();
    options = {option_key, option_value};
    _match_r_paren();
  }

  _match(TokenType::ALIAS);
  return build(exp::Cache, {{key::this_, table},
                            {key::lazy, Value(lazy)},
                            {key::options, options},
                            {key::expression, _parse_select(true)}});
}

Expr* Parser::_parse_transaction() {
  std::optional<std::string> this_;
  if (_match_texts(tables_->transaction_kind)) this_ = _prev->text;

  _match_texts({"TRANSACTION", "WORK"});

  std::vector<std::string_view> modes;
  while (true) {
    std::string mode;
    while (_match(TokenType::VAR) || _match(TokenType::NOT)) {
      if (!mode.empty()) mode += ' ';
      mode += _prev->text;
    }
    if (!mode.empty()) modes.push_back(store(mode));
    if (!_match(TokenType::COMMA)) break;
  }

  return build(exp::Transaction, {{key::this_, this_ ? ValueRef(*this_) : Value()},
                                  {key::modes, ValueRef::texts(modes)}});
}

Expr* Parser::_parse_commit_or_rollback() {
  Value chain;
  Expr* savepoint = nullptr;
  bool is_rollback = _prev->token_type == TokenType::ROLLBACK;

  _match_texts({"TRANSACTION", "WORK"});

  if (_match_text_seq("TO")) {
    _match_text_seq("SAVEPOINT");
    savepoint = _parse_id_var();
  }

  if (_match(TokenType::AND)) {
    chain = Value(!_match_text_seq("NO"));
    _match_text_seq("CHAIN");
  }

  if (is_rollback) return build(exp::Rollback, {{key::savepoint, savepoint}});
  return build(exp::Commit, {{key::chain, chain}});
}

Expr* Parser::_parse_refresh() {
  std::string_view kind;
  if (_match(TokenType::TABLE)) {
    kind = "TABLE";
  } else if (_match_text_seq({"MATERIALIZED", "VIEW"})) {
    kind = "MATERIALIZED VIEW";
  }

  Expr* this_ = _parse_string();
  if (this_ == nullptr) this_ = _parse_table();
  if (kind.empty() && (this_ == nullptr || !this_->is(exp::Literal))) {
    return _parse_as_command(_prev);
  }
  return build(exp::Refresh, {{key::this_, this_}, {key::kind, kind}});
}

Expr* Parser::_parse_analyze() {
  const Token* start = _prev;
  // DuckDB: ANALYZE alone analyzes every table.
  if (!present(_curr)) return build(exp::Analyze);

  std::vector<std::string> options;
  while (_match_texts(tables_->analyze_styles)) {
    if (upper(_prev->text) == "BUFFER_USAGE_LIMIT") {
      options.push_back("BUFFER_USAGE_LIMIT " + node_text(_parse_number()));
    } else {
      options.push_back(upper(_prev->text));
    }
  }

  Expr* this_ = nullptr;
  Expr* inner_expression = nullptr;
  std::optional<std::string> kind;
  if (present(_curr)) kind = upper(_curr->text);

  if (_match(TokenType::TABLE) || _match(TokenType::INDEX)) {
    this_ = _parse_table_parts();
  } else if (_match_text_seq("TABLES")) {
    if (_match_set(TokenSet{TokenType::FROM, TokenType::IN})) {
      kind = *kind + " " + upper(_prev->text);
      this_ = _parse_table(true, false, nullptr, false, true);
    }
  } else if (_match_text_seq("DATABASE")) {
    this_ = _parse_table(true, false, nullptr, false, true);
  } else if (_match_text_seq("CLUSTER")) {
    this_ = _parse_table();
  } else if (_match_texts(tables_->analyze_expression_parsers)) {
    // Inner expression keywords come before the fall-back to a table name.
    kind.reset();
    inner_expression = tables_->analyze_expression_parsers.at(upper(_prev->text))(*this);
  } else {
    // Presto: no kind at all.
    kind.reset();
    this_ = _parse_table_parts();
  }

  Expr* partition = _try_parse([&] { return _parse_partition(); });
  if (partition == nullptr && _match_texts(tables_->partition_keywords)) {
    return _parse_as_command(start);
  }

  // StarRocks: WITH SYNC MODE / WITH ASYNC MODE.
  std::optional<std::string> mode;
  if (_match_text_seq({"WITH", "SYNC", "MODE"}) || _match_text_seq({"WITH", "ASYNC", "MODE"})) {
    mode = "WITH " + upper(_tokens[static_cast<size_t>(_index - 2)].text) + " MODE";
  }

  if (_match_texts(tables_->analyze_expression_parsers)) {
    inner_expression = tables_->analyze_expression_parsers.at(upper(_prev->text))(*this);
  }

  Expr* properties = _parse_properties();
  std::vector<std::string_view> stored_options;
  for (const auto& option : options) stored_options.push_back(store(option));
  return build(exp::Analyze, {{key::kind, kind ? ValueRef(*kind) : Value()},
                              {key::this_, this_},
                              {key::mode, mode ? ValueRef(*mode) : Value()},
                              {key::partition, partition},
                              {key::properties, properties},
                              {key::expression, inner_expression},
                              {key::options, ValueRef::texts(stored_options)}});
}

Expr* Parser::_parse_analyze_statistics() {
  std::optional<std::string> this_;
  std::string kind = upper(_prev->text);
  std::optional<std::string> option;
  if (_match_text_seq("DELTA")) option = upper(_prev->text);
  Exprs expressions;

  if (!_match_text_seq("STATISTICS")) raise_error("Expecting token STATISTICS");

  if (_match_text_seq("NOSCAN")) {
    this_ = "NOSCAN";
  } else if (_match(TokenType::FOR)) {
    if (_match_text_seq({"ALL", "COLUMNS"})) this_ = "FOR ALL COLUMNS";
    // The reference tests the word against the text "COLUMNS" itself, so any part of it matches.
    if (present(_curr) && _curr->token_type != TokenType::STRING &&
        std::string_view("COLUMNS").find(upper(_curr->text)) != std::string_view::npos) {
      _advance();
      this_ = "FOR COLUMNS";
      expressions = _parse_csv([&] { return _parse_column_reference(); });
    }
  } else if (_match_text_seq("SAMPLE")) {
    Expr* sample = _parse_number();
    std::optional<std::string> sample_kind;
    if (_match(TokenType::PERCENT)) sample_kind = upper(_prev->text);
    expressions = {build(
        exp::AnalyzeSample,
        {{key::sample, sample}, {key::kind, sample_kind ? ValueRef(*sample_kind) : Value()}})};
  }

  return build(exp::AnalyzeStatistics, {{key::kind, kind},
                                        {key::option, option ? ValueRef(*option) : Value()},
                                        {key::this_, this_ ? ValueRef(*this_) : Value()},
                                        {key::expressions, expressions}});
}

Expr* Parser::_parse_analyze_validate() {
  std::optional<std::string> kind;
  std::optional<std::string> this_;
  Expr* expression_ = nullptr;
  if (_match_text_seq({"REF", "UPDATE"})) {
    kind = "REF";
    this_ = "UPDATE";
    if (_match_text_seq({"SET", "DANGLING", "TO", "NULL"})) this_ = "UPDATE SET DANGLING TO NULL";
  } else if (_match_text_seq("STRUCTURE")) {
    kind = "STRUCTURE";
    if (_match_text_seq({"CASCADE", "FAST"})) {
      this_ = "CASCADE FAST";
    } else if (_match_text_seq({"CASCADE", "COMPLETE"}) && _match_texts({"ONLINE", "OFFLINE"})) {
      this_ = "CASCADE COMPLETE " + upper(_prev->text);
      expression_ = _parse_into();
    }
  }
  return build(exp::AnalyzeValidate, {{key::kind, kind ? ValueRef(*kind) : Value()},
                                      {key::this_, this_ ? ValueRef(*this_) : Value()},
                                      {key::expression, expression_}});
}

Expr* Parser::_parse_analyze_columns() {
  std::string this_ = upper(_prev->text);
  if (!_match_text_seq("COLUMNS")) return nullptr;
  return build(exp::AnalyzeColumns, {{key::this_, this_ + " " + upper(_prev->text)}});
}

Expr* Parser::_parse_analyze_delete() {
  std::optional<std::string> kind;
  if (_match_text_seq("SYSTEM")) kind = upper(_prev->text);
  if (!_match_text_seq("STATISTICS")) return nullptr;
  return build(exp::AnalyzeDelete, {{key::kind, kind ? ValueRef(*kind) : Value()}});
}

Expr* Parser::_parse_analyze_list() {
  if (!_match_text_seq({"CHAINED", "ROWS"})) return nullptr;
  return build(exp::AnalyzeListChainedRows, {{key::expression, _parse_into()}});
}

Expr* Parser::_parse_analyze_histogram() {
  std::string this_ = upper(_prev->text);
  Expr* expression_ = nullptr;
  Exprs expressions;
  std::optional<std::string> update_options;

  if (_match_text_seq({"HISTOGRAM", "ON"})) {
    expressions = _parse_csv([&] { return _parse_column_reference(); });
    std::vector<std::string> with_expressions;
    while (_match(TokenType::WITH)) {
      if (_match_texts({"SYNC", "ASYNC"})) {
        // StarRocks: WITH SYNC MODE / WITH ASYNC MODE.
        if (_match_text_seq("MODE", false)) {
          with_expressions.push_back(upper(_prev->text) + " MODE");
          _advance();
        }
      } else {
        Expr* buckets = _parse_number();
        if (_match_text_seq("BUCKETS")) with_expressions.push_back(node_text(buckets) + " BUCKETS");
      }
    }
    if (!with_expressions.empty()) {
      std::vector<std::string_view> stored;
      for (const auto& text : with_expressions) stored.push_back(store(text));
      expression_ = build(exp::AnalyzeWith, {{key::expressions, ValueRef::texts(stored)}});
    }

    if (_match_texts({"MANUAL", "AUTO"}) && _match(TokenType::UPDATE, false)) {
      update_options = upper(_prev->text);
      _advance();
    } else if (_match_text_seq({"USING", "DATA"})) {
      expression_ = build(exp::UsingData, {{key::this_, _parse_string()}});
    }
  }

  return build(exp::AnalyzeHistogram,
               {{key::this_, this_},
                {key::expressions, expressions},
                {key::expression, expression_},
                {key::update_options, update_options ? ValueRef(*update_options) : Value()}});
}

Expr* Parser::_parse_show() {
  ParserRule parser = _find_parser(tables_->show_parsers);
  if (parser != nullptr) return parser(*this);
  return _parse_as_command(_prev);
}

Expr* Parser::_parse_set_item_assignment(std::optional<std::string_view> kind) {
  int64_t index = _index;

  if ((kind == "GLOBAL" || kind == "SESSION") && _match_text_seq("TRANSACTION")) {
    return _parse_set_transaction(kind == "GLOBAL");
  }

  Expr* left = _parse_primary();
  if (left == nullptr) left = _parse_column();
  bool assignment_delimiter = _match_texts(tables_->set_assignment_delimiters);

  if (left == nullptr || (tables_->set_requires_assignment_delimiter && !assignment_delimiter)) {
    _retreat(index);
    return nullptr;
  }

  Expr* right = _parse_statement();
  if (right == nullptr) right = _parse_id_var();
  if (right != nullptr && right->is({exp::Column, exp::Identifier})) right = var(right->name());

  Expr* this_ = build(exp::EQ, {{key::this_, left}, {key::expression, right}});
  return build(exp::SetItem, {{key::this_, this_}, {key::kind, kind ? ValueRef(*kind) : Value()}});
}

Expr* Parser::_parse_set_transaction(bool global_) {
  _match_text_seq("TRANSACTION");
  Exprs characteristics =
      _parse_csv([&] { return _parse_var_from_options(tables_->transaction_characteristics); });
  return build(exp::SetItem, {{key::expressions, characteristics},
                              {key::kind, "TRANSACTION"},
                              {key::global_, Value(global_)}});
}

Expr* Parser::_parse_set_item() {
  ParserRule parser = _find_parser(tables_->set_parsers);
  return parser != nullptr ? parser(*this) : _parse_set_item_assignment();
}

Expr* Parser::_parse_set(bool unset, bool tag) {
  int64_t index = _index;
  Exprs items = _parse_csv([&] { return _parse_set_item(); });
  Expr* set = build(exp::Set, {{key::expressions, items}, {key::unset, unset}, {key::tag, tag}});

  // Anything left over is syntax the assignments do not model.
  if (present(_curr)) {
    _retreat(index);
    return _parse_as_command(_prev);
  }
  return set;
}

Expr* Parser::_parse_grant_privilege() {
  // A privilege is the words up to a comma (next privilege), ON (end of the list) or a
  // parenthesis (its column list).
  std::string privilege;
  while (present(_curr) && !_match_set(tables_->privilege_follow_tokens, false)) {
    if (!privilege.empty()) privilege += ' ';
    privilege += upper(_curr->text);
    _advance();
  }

  // The reference builds the name with exp.var, which refuses an empty one.
  if (privilege.empty()) throw ValueError("Cannot convert empty name into var.");
  Expr* this_ = var(privilege);
  std::optional<Exprs> expressions;
  if (_match(TokenType::L_PAREN, false)) {
    expressions = _parse_wrapped_csv([&] { return _parse_column(); });
  }
  return build(
      exp::GrantPrivilege,
      {{key::this_, this_}, {key::expressions, expressions ? ValueRef(*expressions) : Value()}});
}

Expr* Parser::_parse_grant_principal() {
  std::string kind;
  bool has_kind = _match_texts({"ROLE", "GROUP"});
  if (has_kind) kind = upper(_prev->text);
  Expr* principal = _parse_id_var();
  if (principal == nullptr) return nullptr;
  return build(exp::GrantPrincipal,
               {{key::this_, principal}, {key::kind, has_kind ? ValueRef(kind) : Value(false)}});
}

GrantRevokeParts Parser::_parse_grant_revoke_common() {
  GrantRevokeParts parts;
  parts.privileges = _parse_csv([&] { return _parse_grant_privilege(); });

  _match(TokenType::ON);
  if (_match_set(tables_->creatables)) parts.kind = upper(_prev->text);

  // MySQL names securables such as "foo.*" and "*.*", which table parts do not cover.
  parts.securable = _try_parse([&] { return _parse_table_parts(); });
  return parts;
}

Expr* Parser::_parse_grant() {
  const Token* start = _prev;

  GrantRevokeParts parts = _parse_grant_revoke_common();
  if (parts.securable == nullptr || !_match_text_seq("TO")) return _parse_as_command(start);

  Exprs principals = _parse_csv([&] { return _parse_grant_principal(); });
  bool grant_option = _match_text_seq({"WITH", "GRANT", "OPTION"});

  if (present(_curr)) return _parse_as_command(start);

  return build(exp::Grant, {{key::privileges, parts.privileges},
                            {key::kind, parts.kind ? ValueRef(*parts.kind) : Value()},
                            {key::securable, parts.securable},
                            {key::principals, principals},
                            {key::grant_option, Value(grant_option)}});
}

Expr* Parser::_parse_revoke() {
  const Token* start = _prev;

  bool grant_option = _match_text_seq({"GRANT", "OPTION", "FOR"});

  GrantRevokeParts parts = _parse_grant_revoke_common();
  if (parts.securable == nullptr || !_match_text_seq("FROM")) return _parse_as_command(start);

  Exprs principals = _parse_csv([&] { return _parse_grant_principal(); });

  std::optional<std::string> cascade;
  if (_match_texts({"CASCADE", "RESTRICT"})) cascade = upper(_prev->text);

  if (present(_curr)) return _parse_as_command(start);

  return build(exp::Revoke, {{key::privileges, parts.privileges},
                             {key::kind, parts.kind ? ValueRef(*parts.kind) : Value()},
                             {key::securable, parts.securable},
                             {key::principals, principals},
                             {key::grant_option, Value(grant_option)},
                             {key::cascade, cascade ? ValueRef(*cascade) : Value()}});
}

Expr* Parser::_parse_format_name() {
  // Snowflake accepts a string or an identifier for FILE_FORMAT = <format_name>.
  Expr* value = _parse_string();
  if (value == nullptr) value = _parse_table_parts();
  return build(exp::Property, {{key::this_, var("FORMAT_NAME")}, {key::value, value}});
}

Expr* Parser::_parse_declareitem() {
  _match_texts({"VAR", "VARIABLE"});

  Exprs vars = _parse_csv([&] { return _parse_id_var(); });
  if (vars.empty()) return nullptr;

  _match(TokenType::ALIAS);
  Expr* kind = _match(TokenType::TABLE) ? _parse_schema() : _parse_types();
  Value default_(false);
  if (_match(TokenType::DEFAULT) || _match(TokenType::EQ)) default_ = Value(_parse_bitwise());

  return build(exp::DeclareItem,
               {{key::this_, vars}, {key::kind, kind}, {key::default_, default_}});
}

Expr* Parser::_parse_declare() {
  const Token* start = _prev;
  bool replace = _match_text_seq({"OR", "REPLACE"});
  Exprs expressions = _try_parse([&] { return _parse_csv([&] { return _parse_declareitem(); }); });

  if (expressions.empty() || present(_curr)) return _parse_as_command(start);

  return build(exp::Declare, {{key::expressions, expressions}, {key::replace, Value(replace)}});
}

}  // namespace sqlkit
