/*
 * Finds where a CREATE unit begins, what it is called and where it ends, working on tokens without
 * a grammar. An extractor reads the name, looks for IS or AS, lets closing_end match each END to
 * its opener, and turns the result into a byte offset with unit_end. Searches deal in token
 * indexes, with npos for nothing found. A token's end is its last byte, so offsets just past it
 * add 1. No state is kept between calls.
 */
#include "ostrel/lineage/parser/dialects/oracle/style/unit_scan.hpp"

#include <cctype>
#include <vector>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles::plsql_scan {

using sqlkit::Token;
using TT = sqlkit::TokenType;

namespace {

// Quoted text never acts as a keyword, so a column called "BEGIN" or a string 'IS' cannot steer
// the scan.
bool is_quoted(const Token& token) {
  return token.token_type == TT::IDENTIFIER || token.token_type == TT::STRING ||
         token.token_type == TT::NATIONAL_STRING;
}

// Bytes from 0x80 up are accepted so that names in multi-byte encodings pass; the unsigned type
// keeps isalnum defined for them.
bool is_plain_word(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    if (!(std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80)) return false;
  }
  return true;
}

bool starts_name(const Token& token) {
  return token.token_type == TT::VAR || token.token_type == TT::IDENTIFIER;
}

// After a dot any word continues the name: hr.delete_rows, "HR"."P".
bool continues_name(const Token& token) {
  return token.token_type == TT::IDENTIFIER ||
         (!is_quoted(token) && token.token_type != TT::NUMBER && is_plain_word(token.text));
}

// Each open frame is closed by one END. IF and LOOP have no frame, because their END names them.
enum class Frame {
  DECLARATIONS,  // after IS / AS or DECLARE, before the BEGIN that shares its END
  BLOCK,         // BEGIN ... END
  CASE,          // CASE ... END [CASE]
};

}  // namespace

// upper_word must be given in upper case; only ASCII letters of the token are folded.
bool is_word(const Token& token, std::string_view upper_word) {
  if (is_quoted(token) || token.text.size() != upper_word.size()) return false;
  for (std::size_t i = 0; i < upper_word.size(); ++i) {
    char c = token.text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper_word[i]) return false;
  }
  return true;
}

bool is_header_keyword(const Token& token) {
  return (token.token_type == TT::ALIAS || token.token_type == TT::IS) &&
         (is_word(token, "IS") || is_word(token, "AS"));
}

// With CREATE at 0 in CREATE OR REPLACE PROCEDURE p, OR and REPLACE are skipped and the result is
// 3.
std::size_t kind_index(Tokens tokens, std::size_t create_idx) {
  std::size_t j = create_idx + 1;
  while (j < tokens.size() &&
         (tokens[j].token_type == TT::OR || tokens[j].token_type == TT::REPLACE)) {
    ++j;
  }
  return j < tokens.size() ? j : npos;
}

// Needs a valid index. PACKAGE BODY is matched by its first word, and CREATE TABLE is not a unit.
bool starts_unit(Tokens tokens, std::size_t i) {
  if (tokens[i].token_type != TT::CREATE) return false;
  const std::size_t j = kind_index(tokens, i);
  if (j == npos) return false;
  const Token& kind = tokens[j];
  return is_word(kind, "PROCEDURE") || is_word(kind, "FUNCTION") || is_word(kind, "PACKAGE") ||
         is_word(kind, "TRIGGER");
}

// Tokens that neither start a name nor stop the search are passed over. Meeting another unit ends
// it, so a nameless header cannot borrow the next unit's name.
std::optional<UnitName> read_unit_name(Tokens tokens, std::size_t from,
                                       std::initializer_list<TT> stops) {
  const std::size_t n = tokens.size();
  for (std::size_t k = from; k < n; ++k) {
    const Token& token = tokens[k];
    if (starts_unit(tokens, k)) return std::nullopt;
    if (starts_name(token)) {
      std::vector<std::string> parts{token.text};
      // Two more tokens must exist, so a trailing dot stays outside the name. For HR.P at indexes
      // 2 to 4, k moves to 4 and next becomes 5.
      while (k + 2 < n && tokens[k + 1].token_type == TT::DOT && continues_name(tokens[k + 2])) {
        parts.push_back(tokens[k + 2].text);
        k += 2;
      }
      return UnitName{.name = text::join(parts, "."), .next = k + 1};
    }
    for (TT stop : stops) {
      if (token.token_type == stop) return std::nullopt;
    }
  }
  return std::nullopt;
}

// The first semicolon settles it: an IS or AS beyond that belongs to another statement.
std::size_t find_header_keyword(Tokens tokens, std::size_t from) {
  for (std::size_t k = from; k < tokens.size(); ++k) {
    if (is_header_keyword(tokens[k])) return k;
    if (tokens[k].token_type == TT::SEMICOLON || starts_unit(tokens, k)) return npos;
  }
  return npos;
}

std::size_t header_end(Tokens tokens, std::size_t from) {
  std::size_t stop = from;
  while (stop < tokens.size() && tokens[stop].token_type != TT::SEMICOLON &&
         !starts_unit(tokens, stop)) {
    ++stop;
  }
  // The semicolon itself is left out. from must be at least 1, which holds because callers pass an
  // index behind the name.
  return static_cast<std::size_t>(tokens[stop - 1].end) + 1;
}

bool opens_external_call(Tokens tokens, std::size_t after_keyword) {
  return after_keyword < tokens.size() &&
         (is_word(tokens[after_keyword], "LANGUAGE") || is_word(tokens[after_keyword], "EXTERNAL"));
}

// Returns the END that closes the first frame, the CREATE of a following unit if that comes first,
// or npos. For IS PROCEDURE q IS BEGIN NULL; END; BEGIN NULL; END; the stack grows to two at q's
// IS, q's END takes it back to one, the outer BEGIN turns that frame into a block, and the last
// END empties it.
std::size_t closing_end(Tokens tokens, std::size_t from, OpenPart open_part) {
  const std::size_t n = tokens.size();
  std::vector<Frame> frames{open_part == OpenPart::DECLARATIONS ? Frame::DECLARATIONS
                                                                : Frame::BLOCK};
  int parens = 0;
  // In a declaration section, a PROCEDURE / FUNCTION (or a compound trigger's BEFORE / AFTER /
  // INSTEAD OF timing point) whose header reaches IS / AS before a semicolon has a body of its
  // own; one that reaches the semicolon first is only declared.
  bool subprogram_header = false;
  for (std::size_t i = from; i < n; ++i) {
    const Token& token = tokens[i];
    switch (token.token_type) {
      case TT::L_PAREN:
        ++parens;
        continue;
      case TT::R_PAREN:
        // A stray closing parenthesis is ignored; a negative count would hide the next real
        // opening one.
        if (parens > 0) --parens;
        continue;
      case TT::SEMICOLON:
        // Also clears the mark that BEFORE sets in END BEFORE STATEMENT; inside a compound
        // trigger.
        subprogram_header = false;
        continue;
      case TT::BEGIN:
        subprogram_header = false;
        // The section and its BEGIN share one END, so the frame changes kind; pushing another
        // would leave one open for good.
        if (frames.back() == Frame::DECLARATIONS) {
          frames.back() = Frame::BLOCK;
        } else {
          frames.push_back(Frame::BLOCK);
        }
        continue;
      case TT::CASE:
        frames.push_back(Frame::CASE);
        continue;
      case TT::END: {
        const Token* next = i + 1 < n ? &tokens[i + 1] : nullptr;
        // Popping here would close the enclosing block at the first END IF or END LOOP.
        if (next != nullptr && (is_word(*next, "IF") || is_word(*next, "LOOP"))) {
          ++i;
          continue;
        }
        // Saved before i may move past CASE, since unit_end checks that the returned token is an
        // END.
        const std::size_t end_index = i;
        // END CASE: the CASE after it opens nothing.
        if (next != nullptr && next->token_type == TT::CASE) ++i;
        frames.pop_back();
        if (frames.empty()) return end_index;
        continue;
      }
      case TT::CREATE:
        if (starts_unit(tokens, i)) return i;
        continue;
      default:
        break;
    }
    if (is_word(token, "DECLARE")) {
      frames.push_back(Frame::DECLARATIONS);
      continue;
    }
    // Parameter lists are skipped, and in a body these words open nothing.
    if (frames.back() != Frame::DECLARATIONS || parens > 0) continue;
    if (is_word(token, "PROCEDURE") || is_word(token, "FUNCTION") || is_word(token, "BEFORE") ||
        is_word(token, "AFTER") || is_word(token, "INSTEAD")) {
      subprogram_header = true;
    } else if (subprogram_header && is_header_keyword(token)) {
      subprogram_header = false;
      // An external routine has no BEGIN or END, so a frame for it would take the END of the unit
      // around it.
      if (!opens_external_call(tokens, i + 1)) frames.push_back(Frame::DECLARATIONS);
    }
  }
  return npos;
}

std::size_t past_routine_end(Tokens tokens, std::size_t end_idx) {
  const std::size_t n = tokens.size();
  std::size_t end = static_cast<std::size_t>(tokens[end_idx].end) + 1;
  if (end_idx + 1 < n && tokens[end_idx + 1].token_type == TT::VAR) {
    end = static_cast<std::size_t>(tokens[end_idx + 1].end) + 1;
  }
  if (end_idx + 1 < n && tokens[end_idx + 1].token_type == TT::SEMICOLON) {
    end = static_cast<std::size_t>(tokens[end_idx + 1].end) + 1;
  } else if (end_idx + 2 < n && tokens[end_idx + 2].token_type == TT::SEMICOLON) {
    // The token between is not checked, which lets a quoted name, not a VAR, be included along
    // with its semicolon.
    end = static_cast<std::size_t>(tokens[end_idx + 2].end) + 1;
  }
  return end;
}

// Takes names up to the first semicolon; any other token, such as a slash, stays outside the unit.
std::size_t past_package_end(Tokens tokens, std::size_t end_idx) {
  std::size_t end = static_cast<std::size_t>(tokens[end_idx].end) + 1;
  for (std::size_t k = end_idx + 1; k < tokens.size(); ++k) {
    const TT type = tokens[k].token_type;
    if (type != TT::VAR && type != TT::SEMICOLON) break;
    end = static_cast<std::size_t>(tokens[k].end) + 1;
    if (type == TT::SEMICOLON) break;
  }
  return end;
}

// An unclosed unit runs to the end of the text. If closing_end stopped at a CREATE, the unit ends
// with the token before it, and tail is not called.
std::size_t unit_end(Tokens tokens, std::size_t close, std::size_t text_size, EndTail tail) {
  if (close == npos) return text_size;
  if (tokens[close].token_type == TT::END) return tail(tokens, close);
  return static_cast<std::size_t>(tokens[close - 1].end) + 1;
}

// Serves units without a block to match, such as external calls; a following unit bounds them if
// the semicolon is absent.
std::size_t past_semicolon(Tokens tokens, std::size_t from, std::size_t text_size) {
  for (std::size_t k = from; k < tokens.size(); ++k) {
    if (tokens[k].token_type == TT::SEMICOLON) return static_cast<std::size_t>(tokens[k].end) + 1;
    if (starts_unit(tokens, k)) return static_cast<std::size_t>(tokens[k - 1].end) + 1;
  }
  return text_size;
}

}  // namespace ostrel::lineage::parser::styles::plsql_scan
