// Query clauses of ClickHouse beyond sqlkit's: LIMIT n BY columns followed by a plain LIMIT, an
// ORDER BY item's COLLATE 'locale', WITH FILL ... INTERPOLATE without a list, and APPLY of a
// lambda.
#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
using TT = sqlkit::TokenType;

namespace {

// The LIMIT BY of a query that also has a plain LIMIT: how many rows each group keeps.
const sqlkit::ArgKey kLimitBy = sqlkit::ArgKey::intern("limit_by");

}  // namespace

sqlkit::QueryModifier CustomClickHouseParser::parse_limit_modifier() {
  sqlkit::Expr* limit = parse_limit();
  // LIMIT 2 BY a LIMIT 10: the plain LIMIT that follows is the query's own.
  if (limit != nullptr && !limit->expressions().empty() && match_token(TT::LIMIT, false)) {
    return {kLimitBy, limit};
  }
  return {key::limit, limit};
}

sqlkit::Exprs CustomClickHouseParser::parse_interpolate() {
  // INTERPOLATE without a list fills every column from its previous value: no new source.
  if (match_text_seq("INTERPOLATE", false) &&
      (!present(next_token) || next_token->token_type != TT::L_PAREN)) {
    advance_cursor();
    return {};
  }
  return ClickHouseParser::parse_interpolate();
}

sqlkit::Expr* CustomClickHouseParser::parse_expression() {
  sqlkit::Expr* this_ = sqlkit::Parser::parse_expression();
  // * APPLY(f) names the function applied to each column, * APPLY(x -> f(x)) writes it out.
  while (match_pair(TT::APPLY, TT::L_PAREN)) {
    sqlkit::Expr* function = present(next_token) && next_token->token_type == TT::R_PAREN
                                 ? parse_var(true)
                                 : parse_lambda();
    this_ = make(sqlkit::exp::Apply,
                 {{sqlkit::key::this_, this_}, {sqlkit::key::expression, function}});
    match_token(TT::R_PAREN);
  }
  return this_;
}

sqlkit::Expr* CustomClickHouseParser::parse_ordered(const ParseMethod& parse_method) {
  sqlkit::Expr* ordered = ClickHouseParser::parse_ordered(parse_method);
  // The locale only says how texts compare.
  if (ordered != nullptr && match_token(TT::COLLATE)) parse_primary();
  return ordered;
}

}  // namespace ostrel::lineage::parser::dialects
