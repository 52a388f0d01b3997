/*
 * Tests for words and statement prefixes on raw SQL text, before it is parsed. find_word and the
 * two prefix tests expect text already in upper case and take no notice of literals or comments.
 * end_of_top_level_word does its own case folding and walks the text through the Oracle lexer, so
 * it sees only code outside parentheses. Both word searches decode the UTF-8 code points next to a
 * hit to decide whether it stands alone.
 */
#include "ostrel/lineage/parser/dialects/oracle/fragments.hpp"

#include <cctype>

#include "ostrel/lineage/parser/cutting/oracle_lexis.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::oracle_text {
namespace {

using cutting::CodeStops;
using cutting::lex_with_recovery;
using cutting::OracleLexer;

bool is_word_char(char32_t cp) {
  if (cp == '_' || cp == '$' || cp == '#') return true;
  if (cp < 0x80) return std::isalnum(static_cast<int>(cp)) != 0;
  // Letters and digits of other scripts: whatever is neither space nor ASCII punctuation.
  return !text::is_space(cp);
}

// Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte: before offset 2 of "ÉIS"
// it goes from byte 1 to byte 0 and decodes É. The start of the text reads as a space, so a word
// at offset 0 has a boundary before it.
char32_t code_point_before(std::string_view s, std::size_t at) {
  if (at == 0) return ' ';
  std::size_t begin = at - 1;
  while (begin > 0 && (static_cast<unsigned char>(s[begin]) & 0xC0) == 0x80) --begin;
  return text::decode(s, begin);
}

char32_t code_point_at(std::string_view s, std::size_t at) {
  if (at >= s.size()) return ' ';
  return text::decode(s, at);
}

// On a mismatch the text comes back unchanged, so callers can try optional prefixes one after
// another. decode moves `next` past the code point it reads, which gives the number of bytes to
// drop.
std::string_view after_prefix(std::string_view t, std::string_view prefix, bool& matched) {
  matched = t.starts_with(prefix);
  if (!matched) return t;
  t.remove_prefix(prefix.size());
  while (!t.empty()) {
    std::size_t next = 0;
    if (!text::is_space(text::decode(t, next))) break;
    t.remove_prefix(next);
  }
  return t;
}

// Calls visit(offset, depth) for each code byte of `sql` in `stops` until it returns false;
// `restart` runs before each reading, as an unterminated opener makes the text be read once
// more. The depth counts parentheses: `stops` holds them.
template <class Restart, class Visit>
void for_each_code_byte(std::string_view sql, const CodeStops& stops, Restart&& restart,
                        Visit&& visit) {
  lex_with_recovery([&](const std::unordered_set<std::size_t>& stray, std::size_t& opener) {
    restart();
    OracleLexer lexer(sql, stray);
    int depth = 0;
    bool stop = false;
    for (std::size_t i = 0; !stop && (i = lexer.skip_to_event(i, stops)) < sql.size();) {
      bool is_code = false;
      const std::size_t after = lexer.advance(i, is_code);
      if (is_code) {
        if (sql[i] == '(') ++depth;
        // An unmatched closing parenthesis leaves the depth at 0, so the words after it still
        // count as top level.
        if (sql[i] == ')' && depth > 0) --depth;
        stop = !visit(i, sql[i] == '(' ? depth - 1 : depth);
      }
      i = after;
    }
    // A visitor that has stopped has its answer, so an opener left open does not cause another
    // reading.
    if (stop || !lexer.left_open()) return false;
    opener = lexer.opened_at();
    return true;
  });
}

}  // namespace

std::ptrdiff_t find_word(std::string_view text_upper, std::string_view word) {
  if (word.empty()) return -1;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text_upper.find(word, from);
    if (at == std::string_view::npos) return -1;
    if (!is_word_char(code_point_before(text_upper, at)) &&
        !is_word_char(code_point_at(text_upper, at + word.size()))) {
      return static_cast<std::ptrdiff_t>(at);
    }
    // Moves on by one byte, not by the word's length, so that overlapping hits are tried too.
    from = at + 1;
  }
}

bool is_create_table_prefix(std::string_view text_upper) {
  // `t` is a view into this string, which therefore has to live until the last test.
  const std::string stripped = text::strip(text_upper);
  std::string_view t = stripped;
  bool matched = false;
  t = after_prefix(t, "CREATE", matched);
  if (!matched) return false;
  t = after_prefix(t, "OR REPLACE", matched);
  if (!matched) t = after_prefix(t, "OR ALTER", matched);
  t = after_prefix(t, "GLOBAL TEMPORARY", matched);
  if (!matched) t = after_prefix(t, "TEMPORARY", matched);
  // TABLE must be followed by a space, a parenthesis or nothing, which rules out TABLES.
  return t == "TABLE" || t.starts_with("TABLE ") || t.starts_with("TABLE(");
}

bool is_routine_prefix(std::string_view text_upper) {
  const std::string stripped = text::strip(text_upper);
  // The longest prefix of interest has five words: CREATE OR REPLACE EDITIONABLE PACKAGE.
  std::vector<std::string> words = text::split(stripped, 5);
  std::size_t i = 0;
  if (words.empty() || words[i++] != "CREATE") return false;
  if (i + 1 < words.size() && words[i] == "OR" && words[i + 1] == "REPLACE") i += 2;
  if (i < words.size() && (words[i] == "EDITIONABLE" || words[i] == "NONEDITIONABLE")) ++i;
  if (i >= words.size()) return false;
  // Without a parenthesis find gives npos and substr keeps the whole word.
  const std::string unit = words[i].substr(0, words[i].find('('));
  return unit == "PROCEDURE" || unit == "FUNCTION" || unit == "PACKAGE";
}

std::size_t end_of_top_level_word(std::string_view sql, std::string_view word) {
  std::size_t found = 0;
  auto restart = [&] { found = 0; };
  static constexpr CodeStops kStops = CodeStops::every_byte();
  for_each_code_byte(sql, kStops, restart, [&](std::size_t at, int depth) {
    // Returning true means go on to the next byte; the length test keeps the slice below in full.
    if (depth != 0 || at + word.size() > sql.size()) return true;
    if (is_word_char(code_point_before(sql, at))) return true;
    // Only the slice of `sql` is folded, so `word` must be given in upper case. For "p(x number)
    // is" and "IS" the hit is at 12 and the result 14.
    if (text::upper(sql.substr(at, word.size())) != word) return true;
    if (is_word_char(code_point_at(sql, at + word.size()))) return true;
    found = at + word.size();
    return false;
  });
  return found;
}

}  // namespace ostrel::lineage::parser::oracle_text
