// PL/SQL parameter lists: name [IN | OUT | IN OUT | INOUT] [NOCOPY] type [:= | DEFAULT value].
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"
#include "ostrel/lineage/parser/dialects/oracle/style/unit_scan.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

using plsql_scan::is_word;
using sqlkit::Token;
using TT = sqlkit::TokenType;

namespace {

// The direction words after a parameter's name; `i` is left on the first token of the type.
std::string read_direction(PlsqlParser::Tokens tokens, std::size_t& i) {
  const std::size_t n = tokens.size();
  std::string direction = "IN";
  if (i < n && is_word(tokens[i], "IN")) {
    ++i;
    if (i < n && is_word(tokens[i], "OUT")) {
      direction = "INOUT";
      ++i;
    }
  } else if (i < n && is_word(tokens[i], "OUT")) {
    direction = "OUT";
    ++i;
  } else if (i < n && is_word(tokens[i], "INOUT")) {
    direction = "INOUT";
    ++i;
  }
  // A hint to pass OUT values by reference; it is no part of the type.
  if (i < n && is_word(tokens[i], "NOCOPY")) ++i;
  return direction;
}

// Past a default value: up to the comma that ends the parameter, or the end.
void skip_default(PlsqlParser::Tokens tokens, std::size_t& i) {
  int depth = 0;
  for (; i < tokens.size(); ++i) {
    if (tokens[i].token_type == TT::L_PAREN) ++depth;
    if (tokens[i].token_type == TT::R_PAREN) --depth;
    if (depth <= 0 && tokens[i].token_type == TT::COMMA) return;
  }
}

bool starts_default(const Token& token) {
  return token.token_type == TT::COLON_EQ || token.text == ":=" || is_word(token, "DEFAULT");
}

}  // namespace

std::vector<PlsqlParameter> PlsqlParser::parse_oracle_params(Tokens tokens) {
  std::vector<PlsqlParameter> params;
  const std::size_t n = tokens.size();
  std::size_t i = 0;
  while (i < n) {
    // A quoted name is a name too: "P_Id" NUMBER.
    if (tokens[i].token_type != TT::VAR && tokens[i].token_type != TT::IDENTIFIER) {
      ++i;
      continue;
    }
    PlsqlParameter param{.name = tokens[i].text};
    ++i;
    param.direction = read_direction(tokens, i);
    std::string type;
    int depth = 0;
    while (i < n) {
      const Token& token = tokens[i];
      if (depth == 0 && token.token_type == TT::COMMA) break;
      if (depth == 0 && starts_default(token)) {
        ++i;
        skip_default(tokens, i);
        break;
      }
      if (token.token_type == TT::L_PAREN) ++depth;
      if (token.token_type == TT::R_PAREN && depth > 0) --depth;
      type += token.text;
      ++i;
    }
    param.data_type = text::strip(type);
    if (!param.name.empty()) params.push_back(std::move(param));
  }
  return params;
}

}  // namespace ostrel::lineage::parser::styles
