// ClickHouse joins with OUTER on either side of the strictness: LEFT OUTER ANY JOIN, LEFT ANTI
// OUTER JOIN, FULL OUTER ALL JOIN. OUTER changes nothing the lineage holds, so the strictness is
// the join's kind. ARRAY JOIN t.* unnests each array column of t in place, under its own name.
#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

sqlkit::JoinParts CustomClickHouseParser::parse_join_parts() {
  sqlkit::JoinParts parts = ClickHouseParser::parse_join_parts();
  if (parts.kind == nullptr) return parts;
  if (parts.kind->token_type == TT::OUTER) {
    if (match_set(tables().join_kinds)) parts.kind = prev_token;
  } else {
    match_token(TT::OUTER);
  }
  return parts;
}

sqlkit::Expr* CustomClickHouseParser::parse_join(bool skip_join_token, bool parse_bracket,
                                                 const sqlkit::TokenSet* alias_tokens) {
  if (sqlkit::Expr* join = parse_array_join_of_star()) return join;
  return ClickHouseParser::parse_join(skip_join_token, parse_bracket, alias_tokens);
}

sqlkit::Expr* CustomClickHouseParser::parse_array_join_of_star() {
  const int64_t start = token_index;
  const bool left = match_token(TT::LEFT);
  if (!match_pair(TT::ARRAY, TT::JOIN)) {
    retreat_to(start);
    return nullptr;
  }
  sqlkit::Expr* star = parse_column();
  if (star == nullptr || !star->is(exp::Column) || star->this_() == nullptr ||
      !star->this_()->is(exp::Star)) {
    retreat_to(start);
    return nullptr;
  }
  sqlkit::Expr* join = build(exp::Join, {{key::this_, star}, {key::kind, "ARRAY"}});
  if (left) join->set(key::side, "LEFT");
  if (match_token(TT::COMMA)) {
    sqlkit::Exprs more = parse_csv([&] { return parse_optional_alias(parse_column()); });
    join->set(key::expressions, more);
  }
  return join;
}

}  // namespace ostrel::lineage::parser::dialects
