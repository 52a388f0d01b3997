/*
 * Tokenizes text as PostgreSQL and reads a routine header from the tokens through a cursor k that
 * the caller owns. The name reader leaves k behind the name, which is where the parameter reader
 * needs its "(" to stand, so the two are called in that order.
 */
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_tokens.hpp"

#include <exception>

#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

std::optional<Tokens> pg_tokens(std::string_view sql) {
  try {
    return sqlkit::tokenize(sql, "postgres");
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool upper_text_is(const sqlkit::Token& token, std::string_view upper_word) {
  if (token.text.size() != upper_word.size()) return false;
  return text::upper(token.text) == upper_word;
}

std::string read_routine_name(const Tokens& tokens, std::size_t& k) {
  std::string name;
  while (k < tokens.size()) {
    const TT type = tokens[k].token_type;
    if (type == TT::L_PAREN || type == TT::SEMICOLON) break;
    // A quoted name ("copy_cols") names the routine as the bare one does.
    if (type != TT::VAR && type != TT::IDENTIFIER) {
      ++k;
      continue;
    }
    if (!name.empty()) name += ".";
    name += text::lower(tokens[k].text);
    ++k;
    // A dot sends the loop on to the next part, so Sales.Load gives sales.load; without one the
    // name is complete and the words behind it are not joined.
    if (k < tokens.size() && tokens[k].token_type == TT::DOT) {
      ++k;
      continue;
    }
    break;
  }
  return name;
}

std::string read_param_text(const Tokens& tokens, std::size_t& k) {
  if (k >= tokens.size() || tokens[k].token_type != TT::L_PAREN) return "";
  ++k;
  // Counts the nested parentheses only, so the ")" of numeric(10, 2) is collected and the one met
  // at depth 0 ends the list.
  int depth = 0;
  std::vector<std::string> collected;
  while (k < tokens.size()) {
    const sqlkit::Token& token = tokens[k];
    if (token.token_type == TT::L_PAREN) {
      ++depth;
    } else if (token.token_type == TT::R_PAREN) {
      if (depth == 0) {
        ++k;
        break;
      }
      --depth;
    }
    collected.push_back(token.text);
    ++k;
  }
  return text::join(collected, " ");
}

}  // namespace ostrel::lineage::parser::styles::pgpl
