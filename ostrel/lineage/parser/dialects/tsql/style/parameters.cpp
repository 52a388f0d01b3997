// Routine header parameters: "@" name, type, OUT / OUTPUT, READONLY, "=" default, commas between.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/tsql/style/tsql_parser.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

using TT = sqlkit::TokenType;

// One round of the outer loop reads one parameter, and the index only moves forward. For "@a INT,
// @b VARCHAR(50) OUTPUT" the first round stops on the comma, which the second round skips before
// it reads b.
std::vector<TsqlParameter> TsqlParser::parse_tsql_params(std::span<const sqlkit::Token> tokens) {
  std::vector<TsqlParameter> params;
  const std::size_t n = tokens.size();
  std::size_t i = 0;
  while (i < n) {
    const sqlkit::Token& token = tokens[i];
    TsqlParameter param;
    if (token.token_type == TT::PARAMETER) {
      // Covers an "@" that arrives as a token of its own. With two in a row the first is dropped
      // here and the second pairs with the name.
      if (i + 1 >= n || tokens[i + 1].token_type != TT::VAR) {
        ++i;
        continue;
      }
      param.name = tokens[i + 1].text;
      i += 2;
    } else if (token.token_type == TT::VAR && token.text.starts_with("@")) {
      param.name = text::lstrip(token.text, "@");
      ++i;
    } else {
      // Whatever cannot open a parameter is passed over: the list's own parentheses, commas, and
      // words such as WITH RECOMPILE or RETURNS INT.
      ++i;
      continue;
    }
    std::string type;
    int depth = 0;
    while (i < n) {
      const sqlkit::Token& part = tokens[i];
      std::string upper = text::upper(part.text);
      if (depth == 0 && part.token_type == TT::COMMA) break;
      // The ")" closing a parenthesised parameter list ends its last type.
      if (depth == 0 && part.token_type == TT::R_PAREN) break;
      // The loop goes on after the direction word, so in "@p INT OUTPUT = 0" the default is still
      // recognised and kept out of the type.
      if (depth == 0 && (upper == "OUT" || upper == "OUTPUT" || part.token_type == TT::RETURNING)) {
        param.direction = "OUT";
        ++i;
        continue;
      }
      if (depth == 0 && upper == "READONLY") {
        ++i;
        continue;
      }
      if (depth == 0 && upper == "=") {
        ++i;
        // Counts parentheses inside the default, so that a comma between a call's arguments does
        // not end the parameter.
        int nesting = 0;
        while (i < n) {
          if (tokens[i].token_type == TT::COMMA && nesting <= 0) break;
          if (tokens[i].token_type == TT::R_PAREN && nesting <= 0) break;
          if (tokens[i].token_type == TT::L_PAREN) ++nesting;
          if (tokens[i].token_type == TT::R_PAREN) --nesting;
          ++i;
        }
        break;
      }
      if (part.token_type == TT::L_PAREN) ++depth;
      if (part.token_type == TT::R_PAREN && depth > 0) --depth;
      // Token texts are joined without spaces, so "DECIMAL(10, 2)" is reported as "DECIMAL(10,2)".
      type += part.text;
      ++i;
    }
    param.data_type = text::strip(type);
    if (!param.name.empty()) params.push_back(std::move(param));
  }
  return params;
}

}  // namespace ostrel::lineage::parser::styles
