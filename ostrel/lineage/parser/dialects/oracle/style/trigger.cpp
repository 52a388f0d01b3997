// CREATE TRIGGER units: marked as triggers, their headers not read.
#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"
#include "ostrel/lineage/parser/dialects/oracle/style/unit_scan.hpp"

namespace ostrel::lineage::parser::styles {

using namespace plsql_scan;
using sqlkit::Token;
using TT = sqlkit::TokenType;

namespace {

// The first token of the trigger's body after its header, or npos when a semicolon or the next
// unit comes first. A CASE in the WHEN condition stands inside its parentheses.
std::size_t body_start(Tokens tokens, std::size_t from) {
  int parens = 0;
  for (std::size_t k = from; k < tokens.size(); ++k) {
    const Token& token = tokens[k];
    if (token.token_type == TT::SEMICOLON || starts_unit(tokens, k)) return npos;
    if (token.token_type == TT::L_PAREN) ++parens;
    if (token.token_type == TT::R_PAREN && parens > 0) --parens;
    if (parens > 0) continue;
    if (token.token_type == TT::BEGIN || is_word(token, "DECLARE") || is_word(token, "COMPOUND") ||
        is_word(token, "CALL")) {
      return k;
    }
  }
  return npos;
}

// A CALL body ends at its semicolon, or before the "/" or the unit that follows it.
std::size_t past_call_body(Tokens tokens, std::size_t call_idx, std::size_t fallback) {
  int parens = 0;
  for (std::size_t k = call_idx + 1; k < tokens.size(); ++k) {
    const Token& token = tokens[k];
    if (token.token_type == TT::L_PAREN) ++parens;
    if (token.token_type == TT::R_PAREN && parens > 0) --parens;
    if (parens > 0) continue;
    if (token.token_type == TT::SEMICOLON) return static_cast<std::size_t>(token.end) + 1;
    if (token.token_type == TT::SLASH || starts_unit(tokens, k)) {
      return static_cast<std::size_t>(tokens[k - 1].end) + 1;
    }
  }
  return fallback;
}

}  // namespace

std::optional<PlsqlBlock> PlsqlParser::extract_trigger(Tokens tokens, std::size_t create_idx,
                                                       std::size_t kind_idx, std::string_view sql) {
  std::optional<UnitName> name = read_unit_name(tokens, kind_idx + 1, {TT::SEMICOLON});
  if (!name) return std::nullopt;
  PlsqlBlock block{.start = static_cast<std::size_t>(tokens[create_idx].start),
                   .name = name->name,
                   .kind = "TRIGGER",
                   .is_trigger = true};
  const std::size_t body = body_start(tokens, name->next);
  if (body == npos) {
    block.end = header_end(tokens, name->next);
    return block;
  }
  const Token& opener = tokens[body];
  if (is_word(opener, "CALL")) {
    block.end = past_call_body(tokens, body, sql.size());
    return block;
  }
  std::size_t close = npos;
  if (opener.token_type == TT::BEGIN) {
    close = closing_end(tokens, body + 1, OpenPart::BODY);
  } else {
    // DECLARE, or COMPOUND TRIGGER with its timing points.
    const std::size_t after = is_word(opener, "COMPOUND") ? body + 2 : body + 1;
    close = closing_end(tokens, after, OpenPart::DECLARATIONS);
  }
  block.end = unit_end(tokens, close, sql.size(), past_routine_end);
  return block;
}

}  // namespace ostrel::lineage::parser::styles
