// CREATE PROCEDURE and CREATE FUNCTION units: name, parameter list and extent.
#include <vector>

#include "ostrel/lineage/parser/styles/plsql/plsql_parser.hpp"
#include "ostrel/lineage/parser/styles/plsql/unit_scan.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

using namespace plsql_scan;
using sqlkit::Token;
using TT = sqlkit::TokenType;

namespace {

// The tokens inside the parenthesised list opening at `open`; `k` is left past its ")" (or at
// the end when the list is never closed).
std::vector<Token> list_tokens(Tokens tokens, std::size_t open, std::size_t& k) {
  std::vector<Token> inside;
  int depth = 0;
  for (k = open + 1; k < tokens.size(); ++k) {
    const Token& token = tokens[k];
    if (token.token_type == TT::L_PAREN) ++depth;
    if (token.token_type == TT::R_PAREN) {
      if (depth == 0) {
        ++k;
        break;
      }
      --depth;
    }
    inside.push_back(token);
  }
  return inside;
}

}  // namespace

std::optional<PlsqlBlock> PlsqlParser::_extract_proc_func(Tokens tokens, std::size_t create_idx,
                                                          std::size_t kind_idx,
                                                          std::string_view sql) {
  std::optional<UnitName> name =
      read_unit_name(tokens, kind_idx + 1, {TT::L_PAREN, TT::ALIAS, TT::SEMICOLON});
  if (!name) return std::nullopt;
  PlsqlBlock block{.start = static_cast<std::size_t>(tokens[create_idx].start),
                   .name = name->name,
                   .kind = text::upper(tokens[kind_idx].text)};
  std::size_t k = name->next;
  if (k < tokens.size() && tokens[k].token_type == TT::L_PAREN) {
    block.params = _parse_oracle_params(list_tokens(tokens, k, k));
  }

  const std::size_t keyword = find_header_keyword(tokens, k);
  if (keyword == npos) {
    // A header alone (no IS / AS before its semicolon) ends at its last token.
    block.end = header_end(tokens, k);
  } else if (opens_call_spec(tokens, keyword + 1)) {
    block.end = past_semicolon(tokens, keyword + 1, sql.size());
  } else {
    block.end = unit_end(tokens, closing_end(tokens, keyword + 1, OpenPart::DECLARATIONS),
                         sql.size(), past_routine_end);
  }
  return block;
}

}  // namespace ostrel::lineage::parser::styles
