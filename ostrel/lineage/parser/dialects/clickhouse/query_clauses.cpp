// Query clauses of ClickHouse beyond sqlkit's: LIMIT n BY columns followed by a plain LIMIT, and
// an ORDER BY item's COLLATE 'locale'.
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

sqlkit::Expr* CustomClickHouseParser::parse_ordered(const ParseMethod& parse_method) {
  sqlkit::Expr* ordered = ClickHouseParser::parse_ordered(parse_method);
  // The locale only says how texts compare.
  if (ordered != nullptr && match_token(TT::COLLATE)) parse_primary();
  return ordered;
}

}  // namespace ostrel::lineage::parser::dialects
