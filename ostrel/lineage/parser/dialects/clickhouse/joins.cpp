// ClickHouse joins with OUTER on either side of the strictness: LEFT OUTER ANY JOIN, LEFT ANTI
// OUTER JOIN, FULL OUTER ALL JOIN. OUTER changes nothing the lineage holds, so the strictness is
// the join's kind.
#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"

namespace ostrel::lineage::parser::dialects {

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

}  // namespace ostrel::lineage::parser::dialects
