// Statements ClickHouse writes that sqlkit reads as commands or not at all:
//  - EXPLAIN [AST | SYNTAX | QUERY TREE | PLAN | PIPELINE | ESTIMATE | TABLE OVERRIDE]
//    [setting = value, ...] statement: the statement explained, as PostgreSQL's EXPLAIN reads;
//  - ATTACH TABLE | DICTIONARY | VIEW ... with a definition: the CREATE it amounts to (the
//    object's data is already on disk); without one, a command that changes no lineage;
//  - EXISTS [TEMPORARY] TABLE | DICTIONARY | DATABASE ... and UNDROP TABLE ...: commands.
#include <string>

#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

namespace {

// The kinds of EXPLAIN, each before the statement it explains.
bool at_explain_kind(sqlkit::Parser& p) {
  return p.match_texts({"AST", "SYNTAX", "PLAN", "PIPELINE", "ESTIMATE"}) ||
         p.match_text_seq({"QUERY", "TREE"}) || p.match_text_seq({"TABLE", "OVERRIDE"});
}

}  // namespace

Expr* CustomClickHouseParser::parse_describe() {
  if (prev_token == nullptr || upper(prev_token->text) != "EXPLAIN") {
    return ClickHouseParser::parse_describe();
  }
  const sqlkit::Token* start = prev_token;
  at_explain_kind(*this);
  // Settings of the explanation (indexes = 1, header = 1, ...).
  while (present(curr_token) && present(next_token) && next_token->token_type == TT::EQ) {
    advance_cursor(2);
    parse_primary();
    match_token(TT::COMMA);
  }
  if (!match_set(tables_->statement_parsers, false) && !match_token(TT::SELECT, false) &&
      !match_token(TT::WITH, false) && !match_token(TT::L_PAREN, false)) {
    return parse_as_command(start);
  }
  return parse_statement();
}

Expr* CustomClickHouseParser::parse_attach() {
  const int64_t after_word = token_index;
  // ATTACH TABLE | DICTIONARY | VIEW | MATERIALIZED VIEW [IF NOT EXISTS] name [ON CLUSTER c]
  // (columns) | AS query ...: the CREATE of that object.
  if (match_texts({"TABLE", "DICTIONARY", "VIEW", "MATERIALIZED"})) {
    bool defined = false;
    for (int64_t at = token_index; at < tokens_size && !defined; ++at) {
      const TT type = token_list[static_cast<std::size_t>(at)].token_type;
      if (type == TT::FROM || type == TT::SEMICOLON) break;
      defined = type == TT::L_PAREN || type == TT::ALIAS;
    }
    retreat_to(after_word);
    if (defined) {
      Expr* created = try_parse([&] { return parse_create(); });
      if (created != nullptr && !present(curr_token)) return created;
      retreat_to(after_word);
    }
  }
  return quiet_command("ATTACH");
}

Expr* CustomClickHouseParser::quiet_command(std::string_view word) {
  const int64_t first = token_index;
  while (present(curr_token)) advance_cursor();
  std::string rest = first < token_index
                         ? find_sql(&token_list[static_cast<std::size_t>(first)], prev_token)
                         : std::string();
  return build(exp::Command, {{key::this_, word}, {key::expression, std::string_view(rest)}});
}

Expr* CustomClickHouseParser::parse_statement() {
  // EXISTS TABLE t and UNDROP TABLE t ask about or restore an object: no lineage.
  if (present(curr_token) && present(next_token) &&
      (curr_token->token_type == TT::EXISTS || upper(curr_token->text) == "UNDROP") &&
      (next_token->token_type != TT::L_PAREN)) {
    const std::string word = upper(curr_token->text);
    advance_cursor();
    return quiet_command(word);
  }
  return ClickHouseParser::parse_statement();
}

}  // namespace ostrel::lineage::parser::dialects
