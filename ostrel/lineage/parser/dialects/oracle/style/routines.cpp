// CREATE PROCEDURE and CREATE FUNCTION units: name, parameter list and extent.
#include <algorithm>

#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"
#include "ostrel/lineage/parser/dialects/oracle/style/unit_scan.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

using namespace plsql_scan;
using TT = sqlkit::TokenType;

namespace {

// The index of the ")" closing the list that opens at `open`, or the end of the tokens.
std::size_t list_close(Tokens tokens, std::size_t open) {
  int depth = 0;
  for (std::size_t k = open + 1; k < tokens.size(); ++k) {
    if (tokens[k].token_type == TT::L_PAREN) ++depth;
    if (tokens[k].token_type == TT::R_PAREN && depth-- == 0) return k;
  }
  return tokens.size();
}

}  // namespace

std::optional<PlsqlBlock> PlsqlParser::extract_proc_func(Tokens tokens, std::size_t create_idx,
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
    const std::size_t close = list_close(tokens, k);
    block.params = parse_oracle_params(tokens.subspan(k + 1, close - k - 1));
    k = std::min(close + 1, tokens.size());
  }

  const std::size_t keyword = find_header_keyword(tokens, k);
  if (keyword == npos) {
    // A header alone (no IS / AS before its semicolon) ends at its last token.
    block.end = header_end(tokens, k);
  } else if (opens_external_call(tokens, keyword + 1)) {
    block.end = past_semicolon(tokens, keyword + 1, sql.size());
  } else {
    block.end = unit_end(tokens, closing_end(tokens, keyword + 1, OpenPart::DECLARATIONS),
                         sql.size(), past_routine_end);
  }
  return block;
}

}  // namespace ostrel::lineage::parser::styles
