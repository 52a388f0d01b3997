// DELETE with MySQL's modifiers (LOW_PRIORITY, QUICK, IGNORE), its tables marked with .*, and
// MariaDB's DELETE HISTORY, which removes only past row versions of a system-versioned table.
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

sqlkit::Expr* CustomMySQLParser::parse_table(bool schema, bool joins,
                                             const sqlkit::TokenSet* alias_tokens,
                                             bool parse_bracket, bool is_db_reference,
                                             bool parse_partition, bool consume_pipe) {
  // DELETE t.*, db.u.* FROM ...: a multiple-table DELETE may mark each of its tables with .*.
  using TT = sqlkit::TokenType;
  const auto at = static_cast<std::size_t>(token_index);
  auto type_at = [&](std::size_t i) {
    return i < token_list.size() ? token_list[i].token_type : TT::NONE;
  };
  std::size_t parts = 0;
  while (parts < 3 &&
         (type_at(at + 2 * parts) == TT::VAR || type_at(at + 2 * parts) == TT::IDENTIFIER) &&
         type_at(at + 2 * parts + 1) == TT::DOT) {
    ++parts;
    if (type_at(at + 2 * parts) == TT::STAR) {
      sqlkit::Expr* name = parse_id_var(false);
      sqlkit::Expr* db = nullptr;
      for (std::size_t part = 1; part < parts; ++part) {
        match_token(TT::DOT);
        db = name;
        name = parse_id_var(false);
      }
      advance_cursor(2);  // .*
      return build(sqlkit::exp::Table, {{sqlkit::key::this_, name}, {sqlkit::key::db, db}});
    }
  }
  return MySQLParser::parse_table(schema, joins, alias_tokens, parse_bracket, is_db_reference,
                                  parse_partition, consume_pipe);
}

}  // namespace ostrel::lineage::parser::dialects
