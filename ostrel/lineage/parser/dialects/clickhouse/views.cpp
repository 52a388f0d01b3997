// View forms of ClickHouse beyond sqlkit's: LIVE VIEW and WINDOW VIEW, read as the views they
// define, and a refreshable materialized view's REFRESH EVERY | AFTER interval [OFFSET interval]
// [RANDOMIZE FOR interval] [DEPENDS ON views] [APPEND], which says when it is filled, not from
// what.
#include <string>

#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

namespace {

// A number and its unit (1 HOUR), with or without INTERVAL.
void skip_interval(sqlkit::Parser& p) {
  p.match_token(TT::INTERVAL);
  p.parse_primary();
  if (sqlkit::Parser::present(p.curr_token) && p.curr_token->token_type == TT::VAR) {
    p.advance_cursor();
  }
}

}  // namespace

bool CustomClickHouseParser::skip_view_kind() {
  if (!present(curr_token) || !present(next_token) || next_token->token_type != TT::VIEW) {
    return false;
  }
  const std::string word = upper(curr_token->text);
  if (word != "LIVE" && word != "WINDOW") return false;
  advance_cursor();
  return true;
}

sqlkit::Parsed CustomClickHouseParser::parse_refresh_property() {
  if (!match_texts({"EVERY", "AFTER"})) return {};
  skip_interval(*this);
  if (match_token(TT::OFFSET)) skip_interval(*this);
  if (match_text_seq({"RANDOMIZE", "FOR"})) skip_interval(*this);
  if (match_text_seq({"DEPENDS", "ON"})) parse_csv([&] { return parse_table_parts(); });
  if (match_text_seq("SETTINGS")) parse_settings_property();
  match_text_seq("APPEND");
  return build(exp::Property, {{key::this_, "REFRESH"}, {key::value, var("SCHEDULE")}});
}

}  // namespace ostrel::lineage::parser::dialects
