// ClickHouse's TRUNCATE forms: of a temporary table, with SYNC, and of all the tables of a
// database.
#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

// Runs after TRUNCATE has been consumed, so prev_token is that word and start marks where a
// fallback command begins.
Expr* CustomClickHouseParser::parse_truncate_table() {
  const sqlkit::Token* start = prev_token;
  // TRUNCATE(number, decimals) is a function call.
  if (curr_token != nullptr && curr_token->token_type == TT::L_PAREN) {
    return ClickHouseParser::parse_truncate_table();
  }
  // The longest spelling is tried first. Each of the three makes the name that follows a database,
  // which parse_table is told through its last argument.
  const bool of_database = match_text_seq({"ALL", "TABLES", "FROM"}) ||
                           match_text_seq({"TABLES", "FROM"}) || match_token(TT::DATABASE);
  // Both words are optional, so TRUNCATE t and TRUNCATE TEMPORARY TABLE t reach the same name
  // parsing.
  if (!of_database) {
    match_token(TT::TEMPORARY);
    match_token(TT::TABLE);
  }
  const bool exists = parse_exists(false);
  sqlkit::Exprs expressions =
      parse_csv([&] { return parse_table(true, false, nullptr, false, of_database); });
  if (of_database) {
    match_token(TT::NOT);
    // The pattern is consumed but not kept: TABLES FROM db LIKE 'x%' yields a node that names only
    // db.
    if (match_token(TT::LIKE) || match_token(TT::ILIKE)) parse_string();
  }
  Expr* cluster = match_token(TT::ON) ? parse_on_property() : nullptr;
  match_text_seq("SYNC");
  // A node is built only when the whole statement was understood; leftover tokens or an empty list
  // turn it into a command from start.
  if (present(curr_token) || expressions.empty()) return parse_as_command(start);
  return build(exp::TruncateTable, {{key::expressions, expressions},
                                    {key::is_database, of_database},
                                    {key::exists, exists},
                                    {key::cluster, cluster}});
}

}  // namespace ostrel::lineage::parser::dialects
