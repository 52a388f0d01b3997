#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"

#include <algorithm>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles::mysql {

using TT = sqlkit::TokenType;

std::vector<sqlkit::Token> tokenize(std::string_view text) {
  return sqlkit::tokenize(text, "mysql");
}

bool is_quoted(const sqlkit::Token& token) {
  switch (token.token_type) {
    case TT::STRING:
    case TT::IDENTIFIER:
    case TT::BIT_STRING:
    case TT::HEX_STRING:
    case TT::BYTE_STRING:
    case TT::NATIONAL_STRING:
    case TT::RAW_STRING:
    case TT::HEREDOC_STRING:
    case TT::UNICODE_STRING:
      return true;
    default:
      return false;
  }
}

std::string word(const sqlkit::Token& token) {
  if (is_quoted(token)) return {};
  return text::upper(token.text);
}

bool is_word(const sqlkit::Token& token, std::string_view keyword) {
  if (is_quoted(token) || token.text.size() != keyword.size()) return false;
  for (std::size_t k = 0; k < keyword.size(); ++k) {
    char c = token.text[k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != keyword[k]) return false;
  }
  return true;
}

bool is_name_piece(const sqlkit::Token& token) {
  return token.token_type == TT::VAR || token.token_type == TT::IDENTIFIER ||
         token.token_type == TT::DOT;
}

bool at_statement_start(Tokens tokens, std::size_t i) {
  if (i == 0) return true;
  const sqlkit::Token& prev = tokens[i - 1];
  if (prev.token_type == TT::SEMICOLON || prev.token_type == TT::COLON) return true;
  for (std::string_view opener : {"THEN", "ELSE", "DO", "BEGIN", "LOOP", "REPEAT"}) {
    if (is_word(prev, opener)) return true;
  }
  return false;
}

bool opens_block(Tokens tokens, std::size_t i) {
  const sqlkit::Token& token = tokens[i];
  if (is_word(token, "IF") || is_word(token, "REPEAT")) return at_statement_start(tokens, i);
  if (is_word(token, "BEGIN")) {
    bool transaction = i + 1 < tokens.size() &&
                       (is_word(tokens[i + 1], "TRANSACTION") || is_word(tokens[i + 1], "WORK"));
    return !transaction;
  }
  if (is_word(token, "CASE")) return true;
  for (std::string_view opener : MysqlParser::BLOCK_OPEN) {
    if (is_word(token, opener)) return true;
  }
  return false;
}

bool is_block_end(const sqlkit::Token& token) {
  if (is_word(token, "END")) return true;
  if (token.token_type != TT::VAR || token.text.size() <= 3) return false;
  if (text::upper(token.text.substr(0, 3)) != "END") return false;
  return token.text.find_first_not_of('$', 3) == std::string::npos;
}

int past_end_word(const sqlkit::Token& token) {
  return token.token_type == TT::VAR && token.text.size() > 3 && is_block_end(token)
             ? token.start + 3
             : token.end + 1;
}

bool has_close_companion(Tokens tokens, std::size_t i) {
  if (i + 1 >= tokens.size()) return false;
  const sqlkit::Token& next = tokens[i + 1];
  for (std::string_view companion : MysqlParser::BLOCK_CLOSE_COMPANION) {
    if (is_word(next, companion)) return true;
  }
  return false;
}

std::size_t dotted_name_end(Tokens tokens, std::size_t i) {
  // A name, then ". name" pieces; a second word after a name is no part of it.
  bool want_part = true;
  for (; i < tokens.size() && is_name_piece(tokens[i]); ++i) {
    bool dot = tokens[i].token_type == TT::DOT;
    if (!dot && !want_part) break;
    want_part = dot;
  }
  return i;
}

std::string dotted_name(Tokens tokens, std::size_t i) {
  std::string name;
  for (std::size_t end = dotted_name_end(tokens, i); i < end; ++i) name += tokens[i].text;
  return text::strip(name, "`");
}

std::string strip_statement(std::string_view text) {
  std::string out = text::strip(text);
  while (!out.empty() && out.back() == ';') out.pop_back();
  return text::strip(out);
}

Tokens tokens_within(Tokens tokens, int from, int to) {
  auto first =
      std::lower_bound(tokens.begin(), tokens.end(), from,
                       [](const sqlkit::Token& t, int offset) { return t.start < offset; });
  auto last = first;
  while (last != tokens.end() && last->end < to) ++last;
  return Tokens(first, last);
}

bool has_placeholder(Tokens tokens) {
  for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
    if (tokens[i].token_type == TT::DOT && tokens[i + 1].token_type == TT::DOT &&
        tokens[i + 2].token_type == TT::DOT && tokens[i + 1].start == tokens[i].end + 1 &&
        tokens[i + 2].start == tokens[i + 1].end + 1) {
      return true;
    }
  }
  return false;
}

}  // namespace ostrel::lineage::parser::styles::mysql
