// The CREATE entry, the reduced CREATE TABLE, and PARTITION OF with WITH OPTIONS column lists.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

// First words of the kind phrases, and the modifiers that may stand where the kind is expected.
constexpr std::array<std::string_view, 41> kCreateKinds = {
    "ACCESS",       "AGGREGATE", "COLLATION",  "CONVERSION", "DATABASE",  "DEFAULT",  "DOMAIN",
    "EVENT",        "EXTENSION", "FOREIGN",    "FUNCTION",   "GLOBAL",    "INDEX",    "LOCAL",
    "MATERIALIZED", "OPERATOR",  "OR",         "POLICY",     "PROCEDURE", "PROPERTY", "PUBLICATION",
    "RECURSIVE",    "ROLE",      "RULE",       "SCHEMA",     "SEQUENCE",  "SERVER",   "STATISTICS",
    "SUBSCRIPTION", "TABLE",     "TABLESPACE", "TEMP",       "TEMPORARY", "TEXT",     "TRANSFORM",
    "TRIGGER",      "TYPE",      "UNIQUE",     "UNLOGGED",   "USER",      "VIEW"};

}  // namespace

bool is_pg_create_kind(std::string_view word) {
  for (std::string_view kind : kCreateKinds) {
    if (kind == word) return true;
  }
  return false;
}

bool CustomPostgresParser::at_typed_table() const {
  // [TEMP] TABLE [IF NOT EXISTS] name OF type: the name's parts, then OF.
  auto at = static_cast<std::size_t>(token_index);
  const std::span<const sqlkit::Token> tokens = token_list;
  auto word_at = [&](std::size_t i, std::string_view word) {
    return i < tokens.size() && sqlkit::UpperKey(tokens[i].text).view() == word;
  };
  if (!word_at(at, "TABLE")) return false;
  ++at;
  if (word_at(at, "IF") && word_at(at + 1, "NOT") && word_at(at + 2, "EXISTS")) at += 3;
  for (;;) {
    if (at >= tokens.size() ||
        (tokens[at].token_type != TT::VAR && tokens[at].token_type != TT::IDENTIFIER)) {
      return false;
    }
    ++at;
    if (at >= tokens.size() || tokens[at].token_type != TT::DOT) break;
    ++at;
  }
  return word_at(at, "OF");
}

Expr* CustomPostgresParser::parse_typed_table() {
  advance_cursor();
  match_text_seq({"IF", "NOT", "EXISTS"});
  Expr* name = parse_table_parts(true);
  match_text_seq("OF");
  // Its columns are the type's: the options given to them and the table's storage say nothing
  // of what they hold.
  while (present(curr_token) && curr_token->token_type != TT::SEMICOLON) advance_cursor();
  return build(exp::Create, {{key::this_, name}, {key::kind, "TABLE"}});
}

Expr* CustomPostgresParser::parse_create() {
  if (at_typed_table()) return parse_typed_table();
  int64_t start = token_index;
  ReportMark reports_before = report_mark();
  Expr* library_result = PostgresParser::parse_create();
  if (library_result == nullptr || !library_result->is(exp::Command)) return library_result;
  int64_t library_end = token_index;

  retreat_to(start);
  match_pair(TT::OR, TT::REPLACE);
  match_pair(TT::OR, TT::ALTER);
  match_pair(TT::OR, TT::REFRESH);
  std::optional<bool> unique;
  if (match_token(TT::UNIQUE)) unique = true;

  std::string kind = current_word();
  if (kind == "TABLE") return parse_create_table_rest();
  if (is_pg_create_kind(kind)) {
    advance_cursor();
    Expr* created = parse_pg_create(kind, unique);
    // Reports quote the statement, password and all.
    if (kind == "ROLE" || kind == "USER") forget_reports_since(reports_before);
    return created;
  }
  retreat_to(library_end);
  return library_result;
}

Expr* CustomPostgresParser::parse_create_table_rest() {
  advance_cursor();
  match_text_seq({"IF", "NOT", "EXISTS"});
  if (!present(curr_token)) return build(exp::Create, {{key::kind, "TABLE"}});

  Expr* name = parse_table(true);
  Expr* expression = nullptr;
  if (match_token(TT::ALIAS)) {
    if (match_token(TT::TABLE)) {
      if (present(curr_token)) {
        Expr* source = parse_table_parts();
        if (match_text_seq({"WITH", "NO", "DATA"})) {
          expression = source;
        } else {
          Expr* from = make(exp::From, {{key::this_, source}});
          expression =
              make(exp::Select, {{key::expressions, Exprs{make(exp::Star)}}, {key::from_, from}});
        }
      }
    } else if (present(curr_token)) {
      expression = parse_statement();
    }
  }
  return build(exp::Create,
               {{key::this_, name}, {key::kind, "TABLE"}, {key::expression, expression}});
}

Expr* CustomPostgresParser::parse_partitioned_of() {
  if (!match_text_seq("OF")) {
    retreat_to(token_index - 1);
    return nullptr;
  }
  int64_t start = token_index;
  size_t errors_before = errors_.size();

  // Tried on its own, so that a column list sqlkit cannot read (WITH OPTIONS) leaves no error.
  Expr* parent = try_parse([&] { return parse_table(true); });
  if (parent == nullptr || !(at(TT::DEFAULT) || at(TT::FOR))) {
    if (errors_.size() > errors_before)
      errors_.erase(errors_.begin() + static_cast<std::ptrdiff_t>(errors_before), errors_.end());
    retreat_to(start);
    // Schema mode: the column list must not be read as a call's arguments.
    parent = parse_table_parts(true);
    if (match_token(TT::L_PAREN)) {
      int depth = 1;
      while (present(curr_token) && depth > 0) {
        if (curr_token->token_type == TT::L_PAREN) ++depth;
        if (curr_token->token_type == TT::R_PAREN) --depth;
        advance_cursor();
      }
    }
  }

  Expr* bound = nullptr;
  if (match_token(TT::DEFAULT)) {
    bound = var("DEFAULT");
  } else if (match_text_seq({"FOR", "VALUES"})) {
    bound = parse_partition_bound_spec();
  } else {
    raise_error("Expecting either DEFAULT or FOR VALUES clause.");
  }
  return build(exp::PartitionedOfProperty, {{key::this_, parent}, {key::expression, bound}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
