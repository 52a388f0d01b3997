/*
 * Reads procedural SQL as plain text, with regular expressions and small scans instead of a token
 * stream. The patterns are function-local statics, compiled at the first call and then handed out
 * by reference, and no function keeps state from one call to the next. Positions cross the
 * interface as code points while the scans run on bytes, so find_matching_end converts on the way
 * in and out and extract_balanced_parens on the way in. strip_comments is the one reader here that
 * recognises quoted text; the block and parenthesis scans see quotes as ordinary characters.
 */
#include "ostrel/lineage/parser/preprocess/text_utils.hpp"

#include <algorithm>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::preprocess {

const Regex& ASSIGN_ORACLE() {
  // DOTALL lets a value run over several lines, and blanks before the semicolon stay out of group
  // 2.
  static const Regex re(R"(\b(\w+)\s*:=\s*(.+?)\s*;)", RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& DECLARE_ORACLE() {
  // The type may hold word characters, blanks and parentheses only, so a comma, dot or percent
  // sign in it prevents a match. Group 2 takes part only where a default is written.
  static const Regex re(R"(^\s*(\w+)\s+\w[\w\s()]*(?::=\s*(.+?))?;)", RE_IGNORECASE | RE_MULTILINE);
  return re;
}

const Regex& DML_START_RE() {
  static const Regex re(R"(^\s*(?:SELECT|INSERT|UPDATE|DELETE|WITH|MERGE|TRUNCATE)\b)",
                        RE_IGNORECASE);
  return re;
}

const Regex& DML_INNER_RE() {
  // WITH is absent here, unlike in DML_START_RE; a common table expression is still found through
  // the SELECT inside it.
  static const Regex re(R"(\b(?:SELECT|INSERT|UPDATE|DELETE|MERGE|TRUNCATE)\b)", RE_IGNORECASE);
  return re;
}

const Regex& DOLLAR_QUOTE_RE() {
  // At least one character must stand between the markers, so an empty section does not match, nor
  // does one with a tag between its dollar signs.
  static const Regex re(R"(\$\$(.+?)\$\$)", RE_DOTALL);
  return re;
}

namespace {

const Regex& whitespace_run_re() {
  static const Regex re(R"(\s+)");
  return re;
}

const Regex& first_var_re() {
  static const Regex re(R"((\w+)\s+t1\s*:=\s*t1\s*\()", RE_IGNORECASE);
  return re;
}

const Regex& cursor_name_re() {
  static const Regex re(R"(\bcursor\s+(\w+)\s+is\b)", RE_IGNORECASE);
  return re;
}

const Regex& begin_or_end_re() {
  static const Regex re(R"(\b(?:BEGIN|END)\b)", RE_IGNORECASE);
  return re;
}

const Regex& after_end_re() {
  // Both parts may be empty, so a match always succeeds and find_matching_end can read it without
  // a check.
  static const Regex re(R"(\s*(\w*))");
  return re;
}

// Words that make an END close a control-flow construct instead of a BEGIN block. The comparison
// is exact, so the word must come upper-cased.
bool is_end_continuation(std::string_view word) {
  return word == "IF" || word == "LOOP" || word == "WHILE" || word == "CASE" || word == "FOR";
}

// Index just past the quoted section opening at `pos` (a doubled quote stays inside); the end
// of the text when it is not closed.
std::size_t quoted_end(std::string_view s, std::size_t pos) {
  const char quote = s[pos];
  std::size_t i = pos + 1;
  while (true) {
    i = s.find(quote, i);
    if (i == std::string_view::npos) return s.size();
    // In 'it''s' the search steps over both middle quotes and stops after the last one.
    if (i + 1 < s.size() && s[i + 1] == quote) {
      i += 2;
      continue;
    }
    return i + 1;
  }
}

}  // namespace

std::string normalize_sql(std::string_view sql) {
  std::string out = whitespace_run_re().sub(" ", text::upper(text::strip(sql)));
  // This finds every blank before a parenthesis only because the runs were collapsed to one blank
  // first.
  return text::replace(out, " (", "(");
}

std::optional<std::string> extract_balanced_parens(std::string_view s, std::size_t start) {
  if (start >= text::length(s)) return std::nullopt;
  // In "é(x)" code point 1 is byte 2. The loop can then compare bytes, as no byte of a longer
  // UTF-8 character equals a parenthesis.
  const std::size_t open = text::byte_offset(s, start);
  if (s[open] != '(') return std::nullopt;
  int depth = 0;
  for (std::size_t i = open; i < s.size(); ++i) {
    if (s[i] == '(') {
      ++depth;
    } else if (s[i] == ')' && --depth == 0) {
      return std::string(s.substr(open + 1, i - open - 1));
    }
  }
  return std::nullopt;
}

std::string extract_first_var(std::string_view sql) {
  const auto m = first_var_re().search(sql);
  return m ? m->group(1) : "";
}

std::string extract_cursor_name(std::string_view sql) {
  const auto m = cursor_name_re().search(sql);
  return m ? m->group(1) : "";
}

// Counts depth up at each BEGIN and down at each END that closes a block, and answers when it
// returns to zero. An END met before the first BEGIN is passed over.
long find_matching_end(std::string_view text, std::size_t start) {
  int depth = 0;
  bool started = false;
  std::size_t pos = text::byte_offset(text, start);
  const auto result = [&](std::size_t byte_pos) {
    return static_cast<long>(text::code_point_index(text, byte_pos));
  };
  while (pos < text.size()) {
    // The text before pos is not looked at, word boundary included.
    const auto found = begin_or_end_re().search(text.substr(pos));
    if (!found) return -1;
    const std::size_t k = pos + static_cast<std::size_t>(found->start());
    // Of the two words the pattern finds, BEGIN alone has five letters, so the length tells them
    // apart in any letter case.
    if (found->end() - found->start() == 5) {
      started = true;
      ++depth;
      pos = k + 5;
      continue;
    }
    const std::size_t after = k + 3;
    const auto word_match = after_end_re().match(text, after);
    const std::string next_word = text::upper(word_match->group(1));
    // The byte after the blanks that follow END, found by taking the word's length off the whole
    // match.
    const std::size_t rest = after + word_match->group(0).size() - word_match->group(1).size();
    if (is_end_continuation(next_word)) {
      pos = after;
    } else if (next_word.empty() && rest < text.size() && text[rest] == ';') {
      pos = started ? rest + 1 : after;
      if (started && --depth <= 0) return result(pos);
    } else if (!next_word.empty()) {
      // Any other word is taken as the block's label, and the block then reaches through the next
      // semicolon, or stops right after END where there is none.
      if (started) {
        const std::size_t semicolon = text.find(';', after);
        pos = semicolon == std::string_view::npos ? after : semicolon + 1;
        if (--depth <= 0) return result(pos);
      } else {
        pos = after;
      }
    } else {
      // END before some other character or the end of the text: "(BEGIN x END)" gives 12, just
      // before the parenthesis.
      pos = after;
      if (started && --depth <= 0) return result(pos);
    }
  }
  return -1;
}

std::string strip_comments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '-' && next == '-') {
      const std::size_t line_end = text.find('\n', i);
      // The line feed is not skipped, so the next turn copies it and lines stay apart. A carriage
      // return before it goes with the comment.
      i = line_end == std::string_view::npos ? text.size() : line_end;
    } else if (c == '/' && next == '*') {
      const std::size_t close = text.find("*/", i + 2);
      const std::size_t stop = close == std::string_view::npos ? text.size() : close + 2;
      out.append(static_cast<std::size_t>(std::count(text.begin() + static_cast<long>(i),
                                                     text.begin() + static_cast<long>(stop), '\n')),
                 '\n');
      i = stop;
    } else if (c == '$' && next == '$') {
      const std::size_t close = text.find("$$", i + 2);
      if (close == std::string_view::npos) {
        out.append(text.substr(i));
        // An unclosed section is copied to the end and given a closing marker.
        out += "$$";
        i = text.size();
      } else {
        out.append(text.substr(i, close + 2 - i));
        i = close + 2;
      }
    } else if (c == '\'' || c == '"') {
      const std::size_t stop = quoted_end(text, i);
      out.append(text.substr(i, stop - i));
      i = stop;
    } else {
      // Copy the run up to the next character that can start a comment, quote or section.
      const std::size_t stop = text.find_first_of("-/$'\"", i + 1);
      const std::size_t end = stop == std::string_view::npos ? text.size() : stop;
      out.append(text.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

}  // namespace ostrel::lineage::parser::preprocess
