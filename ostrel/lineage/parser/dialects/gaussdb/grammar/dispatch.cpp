// The statement dispatch: GaussDB's procedural statements go to the grammar's own rules before
// sqlkit's Postgres statement parsing sees them. Most begin with a word the tokenizer leaves a
// plain VAR, recognised here by its text.
#include <algorithm>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/blocks.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {

using TT = sqlkit::TokenType;
namespace blocks = gaussdb_blocks;

sqlkit::Expr* GaussDBParser::parse_statement() {
  switch (curr_token->token_type) {
    case TT::LT:
      if (next_token->token_type == TT::LT) return parse_label();
      break;
    case TT::VAR:
      if (curr_is("EXPLAIN")) return parse_explain();
      if (curr_is("CALL")) return parse_call();
      if (curr_is("EXECUTE")) return parse_execute_immediate();
      if (curr_is("GOTO")) return parse_goto();
      if (curr_is("CURSOR")) return parse_cursor_def();
      if (curr_is("FETCH")) return parse_fetch_cursor();
      if (curr_is("OPEN") || curr_is("CLOSE")) return parse_cursor_lifecycle();
      break;
    case TT::FOR:
      return curr_is("FORALL") ? parse_forall() : parse_for_loop();
    case TT::PROCEDURE:
    case TT::FUNCTION:
      advance_cursor();
      return parse_nested_subprogram();
    case TT::DECLARE:
      return parse_declare();
    case TT::BEGIN:
      // BEGIN followed by a statement opens a PL/SQL block; BEGIN [WORK | TRANSACTION] and its
      // modes start a transaction.
      if (present(next_token) && next_token->token_type != TT::SEMICOLON &&
          !gaussdb_blocks::is_word(*next_token, "TRANSACTION") &&
          !gaussdb_blocks::is_word(*next_token, "WORK") &&
          !gaussdb_blocks::is_word(*next_token, "ISOLATION") &&
          !gaussdb_blocks::is_word(*next_token, "READ") &&
          !gaussdb_blocks::is_word(*next_token, "NOT") &&
          !gaussdb_blocks::is_word(*next_token, "DEFERRABLE")) {
        return parse_block();
      }
      break;
    default:
      break;
  }
  return PostgresParser::parse_statement();
}

bool GaussDBParser::curr_is(std::string_view word) const {
  return present(curr_token) && blocks::is_word(*curr_token, word);
}

bool GaussDBParser::curr_in(std::initializer_list<std::string_view> words) const {
  for (std::string_view word : words) {
    if (curr_is(word)) return true;
  }
  return false;
}

std::string_view GaussDBParser::source(const Token& first, const Token& last) const {
  return source_range(first.start, static_cast<int64_t>(last.end) + 1);
}

std::string_view GaussDBParser::source_range(int64_t begin, int64_t end) const {
  int64_t size = static_cast<int64_t>(sql_.size());
  begin = std::clamp<int64_t>(begin, 0, size);
  end = std::clamp<int64_t>(end, begin, size);
  return sql_.substr(begin, end - begin);
}

void GaussDBParser::skip_parameter_modes() {
  while (curr_in({"IN", "OUT", "INOUT"})) advance_cursor();
}

}  // namespace ostrel::lineage::parser::dialects
