// The statement dispatch: GaussDB's procedural statements go to the grammar's own rules before
// sqlkit's Postgres statement parsing sees them. Most begin with a word the tokenizer leaves a
// plain VAR, recognised here by its text.
#include <algorithm>

#include "ostrel/lineage/parser/dialects/gaussdb/blocks.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/parser.hpp"

namespace ostrel::lineage::parser::dialects {

using TT = sqlkit::TokenType;
namespace blocks = gaussdb_blocks;

sqlkit::Expr* GaussDBParser::_parse_statement() {
  switch (_curr->token_type) {
    case TT::LT:
      if (_next->token_type == TT::LT) return _parse_label();
      break;
    case TT::VAR:
      if (_curr_is("EXPLAIN")) return _parse_explain();
      if (_curr_is("CALL")) return _parse_call();
      if (_curr_is("EXECUTE")) return _parse_execute_immediate();
      if (_curr_is("GOTO")) return _parse_goto();
      if (_curr_is("CURSOR")) return _parse_cursor_def();
      if (_curr_is("FETCH")) return _parse_fetch_cursor();
      if (_curr_is("OPEN") || _curr_is("CLOSE")) return _parse_cursor_lifecycle();
      break;
    case TT::FOR:
      return _curr_is("FORALL") ? _parse_forall() : _parse_for_loop();
    case TT::PROCEDURE:
    case TT::FUNCTION:
      _advance();
      return _parse_nested_subprogram();
    case TT::DECLARE:
      return _parse_declare();
    case TT::BEGIN:
      // BEGIN followed by a statement opens a PL/SQL block; BEGIN [WORK | TRANSACTION] and its
      // modes start a transaction.
      if (present(_next) && _next->token_type != TT::SEMICOLON &&
          !gaussdb_blocks::is_word(*_next, "TRANSACTION") &&
          !gaussdb_blocks::is_word(*_next, "WORK") &&
          !gaussdb_blocks::is_word(*_next, "ISOLATION") &&
          !gaussdb_blocks::is_word(*_next, "READ") && !gaussdb_blocks::is_word(*_next, "NOT") &&
          !gaussdb_blocks::is_word(*_next, "DEFERRABLE")) {
        return _parse_block();
      }
      break;
    default:
      break;
  }
  return PostgresParser::_parse_statement();
}

bool GaussDBParser::_curr_is(std::string_view word) const {
  return present(_curr) && blocks::is_word(*_curr, word);
}

bool GaussDBParser::_curr_in(std::initializer_list<std::string_view> words) const {
  for (std::string_view word : words) {
    if (_curr_is(word)) return true;
  }
  return false;
}

std::string_view GaussDBParser::_source(const Token& first, const Token& last) const {
  return _source_range(first.start, static_cast<int64_t>(last.end) + 1);
}

std::string_view GaussDBParser::_source_range(int64_t begin, int64_t end) const {
  int64_t size = static_cast<int64_t>(sql_.size());
  begin = std::clamp<int64_t>(begin, 0, size);
  end = std::clamp<int64_t>(end, begin, size);
  return sql_.substr(begin, end - begin);
}

void GaussDBParser::_skip_parameter_modes() {
  while (_curr_in({"IN", "OUT", "INOUT"})) _advance();
}

}  // namespace ostrel::lineage::parser::dialects
