/*
 * Classifies tokens of the MySQL text for the scanners and pairs block openers with the END that
 * closes them. Keyword tests go through is_word, which rejects quoted tokens first, so a name in
 * back-quotes is not read as block syntax. opens_block, is_block_end and has_close_companion build
 * on it, and plain_block_ends runs once over a whole token stream to index the pairs. A Stretch
 * then views part of that stream and uses the index to jump from an opener to its END, so its base
 * must stay in step with the stream.
 */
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

// Compares in place without building a string. Only the token's letters are folded to upper case,
// so `keyword` must itself be upper-case ASCII or nothing matches.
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
  // Position decides for these two: in IF EXISTS, IF(...) or the IF of END IF the token before
  // opens no statement list, so no block is counted.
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

// The tail after END must be all "$": "END$$" passes, while in "END_DATE" the search from offset 3
// stops at "_" and the token stays an ordinary name.
bool is_block_end(const sqlkit::Token& token) {
  if (is_word(token, "END")) return true;
  if (token.token_type != TT::VAR || token.text.size() <= 3) return false;
  if (text::upper(token.text.substr(0, 3)) != "END") return false;
  return token.text.find_first_not_of('$', 3) == std::string::npos;
}

// Token ends are inclusive, hence the + 1. For "END$$" at bytes 10 to 14 the result is 13, not 15.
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
  // For "db.t x" the pieces db, "." and t are taken; x arrives when no part is wanted, so the
  // index of x is returned. With no name at `i`, `i` itself comes back and dotted_name is empty.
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
  // Trims again because a space before the semicolon is laid bare once that is gone: "a ;" becomes
  // "a ", then "a".
  return text::strip(out);
}

Tokens tokens_within(Tokens tokens, int from, int to) {
  // The binary search relies on tokens being ordered by start. Since `end` is inclusive, a token
  // whose last byte is to - 1 still belongs, and one reaching over `to` stops the run.
  auto first =
      std::lower_bound(tokens.begin(), tokens.end(), from,
                       [](const sqlkit::Token& t, int offset) { return t.start < offset; });
  auto last = first;
  while (last != tokens.end() && last->end < to) ++last;
  return Tokens(first, last);
}

// Keeps a stack of open blocks and records a pair only when the opener is still plain at its END.
// In BEGIN SET x = (CASE ... END); END the CASE sits one parenthesis deeper, so BEGIN loses its
// mark and keeps npos, while the CASE gets its own END.
std::vector<std::size_t> plain_block_ends(Tokens tokens) {
  struct Open {
    std::size_t at;
    int paren_depth;
    bool plain;
  };
  std::vector<std::size_t> ends(tokens.size(), std::string::npos);
  std::vector<Open> open;
  int paren_depth = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const sqlkit::Token& token = tokens[i];
    if (token.token_type == TT::L_PAREN) {
      ++paren_depth;
    } else if (token.token_type == TT::R_PAREN) {
      --paren_depth;
      if (!open.empty() && paren_depth < open.back().paren_depth) open.back().plain = false;
    } else if (is_word(token, "END")) {
      if (!open.empty()) {
        Open closed = open.back();
        open.pop_back();
        if (closed.plain && paren_depth == closed.paren_depth) {
          ends[closed.at] = i;
        } else if (!open.empty()) {
          // A block that could not be paired makes the block around it unfit too, as stepping over
          // the outer one would hide the inner one.
          open.back().plain = false;
        }
      }
      // Skips the word after END, otherwise the WHILE of END WHILE would be pushed as a new
      // opener.
      if (has_close_companion(tokens, i)) ++i;
    } else if (opens_block(tokens, i)) {
      if (!open.empty() && paren_depth != open.back().paren_depth) open.back().plain = false;
      open.push_back(Open{i, paren_depth, true});
    } else if (is_word(token, "HANDLER") && !open.empty()) {
      open.back().plain = false;
    }
  }
  return ends;
}

Stretch Stretch::sub(std::size_t first, std::size_t last, std::size_t begin,
                     std::size_t end) const {
  // `first` and `last` count from this stretch's first token. Adding `first` to the base keeps
  // lookups right in block_ends, which is shared whole and never sliced.
  return Stretch{text, tokens.subspan(first, last - first), base + first, block_ends, begin, end};
}

std::optional<std::size_t> Stretch::block_end(std::size_t i) const {
  if (block_ends.empty()) return std::nullopt;
  // The index holds positions in the whole stream, so `base` is added for the lookup and taken off
  // the result. With base 10, five tokens and an END at 13, the answer is 3; an END at 14 is the
  // last token and gives nothing.
  std::size_t end = block_ends[base + i];
  // The word after END must lie in the stretch too: it may make END IF one closing phrase.
  if (end == std::string::npos || end + 1 >= base + tokens.size()) return std::nullopt;
  return end - base;
}

Stretch whole_stretch(std::string_view text, Tokens tokens) {
  return Stretch{text, tokens, 0, {}, 0, text.size()};
}

bool has_placeholder(Tokens tokens) {
  // Written as i + 2 < size because size() - 2 would wrap around for a list of fewer than two
  // tokens. The offset checks demand touching dots, so ". . ." does not count.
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
