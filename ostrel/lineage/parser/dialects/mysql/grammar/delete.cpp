// DELETE with MySQL's modifiers (LOW_PRIORITY, QUICK, IGNORE) and MariaDB's DELETE HISTORY,
// which removes only past row versions of a system-versioned table.
#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {

sqlkit::Expr* CustomMySQLParser::parse_delete() {
  while (match_texts({"LOW_PRIORITY", "QUICK", "IGNORE"})) {
  }
  if (word(curr_token) != "HISTORY" || !present(next_token) ||
      next_token->token_type != sqlkit::TokenType::FROM) {
    return MySQLParser::parse_delete();
  }
  advance_cursor(2);
  sqlkit::Expr* table = parse_table_parts();
  // BEFORE SYSTEM_TIME names the versions removed; no column of the table is read.
  if (match_text_seq({"BEFORE", "SYSTEM_TIME"})) parse_expression();
  return build(sqlkit::exp::Delete, {{sqlkit::key::this_, table}});
}

}  // namespace ostrel::lineage::parser::dialects
