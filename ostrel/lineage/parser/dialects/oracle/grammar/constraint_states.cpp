// Constraint states and indexes after a key or a check, in a column or at table level:
// PRIMARY KEY ENABLE, CONSTRAINT pk PRIMARY KEY (id) USING INDEX REVERSE, ... USING INDEX
// (CREATE UNIQUE INDEX ...), NOT NULL ENABLE.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

using TT = sqlkit::TokenType;

const std::vector<std::string_view> kStateWords = {"ENABLE",     "DISABLE", "VALIDATE",
                                                   "NOVALIDATE", "RELY",    "NORELY"};

bool is_state_word(const sqlkit::Token& token) {
  const std::string word = sqlkit::Parser::upper(token.text);
  for (std::string_view state : kStateWords) {
    if (state == word) return true;
  }
  return false;
}

}  // namespace

void CustomOracleParser::skip_constraint_state() {
  while (present(curr_token)) {
    if (is_state_word(*curr_token) || match_text_seq("REVERSE")) {
      if (is_state_word(*curr_token)) advance_cursor();
      continue;
    }
    // sqlkit reads USING INDEX as the key's index method, leaving the index's own clause: a
    // name's attributes or its CREATE INDEX in parentheses.
    if (match_text_seq("TABLESPACE")) {
      if (present(curr_token)) advance_cursor();
      continue;
    }
    if (match_token(TT::L_PAREN)) {
      for (int depth = 1; present(curr_token) && depth > 0; advance_cursor()) {
        if (curr_token->token_type == TT::L_PAREN) ++depth;
        if (curr_token->token_type == TT::R_PAREN) --depth;
      }
      continue;
    }
    if (!match_text_seq({"USING", "INDEX"})) return;
    // The index ends where the constraint list goes on or closes, or at the next state.
    for (int depth = 0; present(curr_token); advance_cursor()) {
      const TT type = curr_token->token_type;
      if (depth == 0 && (type == TT::COMMA || type == TT::R_PAREN || is_state_word(*curr_token))) {
        break;
      }
      if (type == TT::L_PAREN) ++depth;
      if (type == TT::R_PAREN) --depth;
    }
  }
}

sqlkit::Expr* CustomOracleParser::parse_index_params() {
  if (!match_text_seq({"USING", "INDEX"}, false)) return OracleParser::parse_index_params();
  // USING INDEX [name | (CREATE INDEX ...) | attributes] only says which index checks the key:
  // it ends where the constraint list goes on or closes, or at the constraint's state.
  advance_cursor(2);
  for (int depth = 0; present(curr_token); advance_cursor()) {
    const TT type = curr_token->token_type;
    if (depth == 0 && (type == TT::COMMA || type == TT::R_PAREN || is_state_word(*curr_token))) {
      break;
    }
    if (type == TT::L_PAREN) ++depth;
    if (type == TT::R_PAREN) --depth;
  }
  return make(sqlkit::exp::IndexParameters);
}

sqlkit::Expr* CustomOracleParser::parse_constraint() {
  sqlkit::Expr* constraint = OracleParser::parse_constraint();
  if (constraint != nullptr) skip_constraint_state();
  return constraint;
}

sqlkit::Expr* CustomOracleParser::parse_column_constraint() {
  sqlkit::Expr* constraint = OracleParser::parse_column_constraint();
  if (constraint != nullptr) skip_constraint_state();
  return constraint;
}

}  // namespace ostrel::lineage::parser::dialects::oracle
