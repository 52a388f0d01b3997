/*
 * Cuts a procedure body at its top-level semicolons and marks which pieces are conditional.
 * cut_segments makes one pass over the bytes, jumping over quoted text and dollar-quoted runs and
 * counting BEGIN against END, so that a semicolon cuts only at nesting zero. _split_statements
 * then walks the segments in body order, carrying the control-flow depth, the handler depth and a
 * running character count from each one to the next.
 */
#include "ostrel/lineage/source/stored_procedure/scanners/statement_splitter.hpp"

#include <algorithm>

#include "ostrel/lineage/source/stored_procedure/scanners/block_scanners.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::source::stored_procedure {

namespace {

// The cast matters where char is signed: a byte such as 0xC3 is negative there and would fail a
// plain comparison with 0x80.
bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool is_tag_start(char c) { return is_word_byte(c) && !(c >= '0' && c <= '9'); }

// The length of the dollar-quote delimiter opening at `pos` ("$$" or "$tag$"), or 0.
std::size_t dollar_delimiter_at(std::string_view s, std::size_t pos) {
  std::size_t i = pos + 1;
  if (i < s.size() && s[i] == '$') return 2;
  if (i >= s.size() || !is_tag_start(s[i])) return 0;
  while (i < s.size() && is_word_byte(s[i])) ++i;
  return i < s.size() && s[i] == '$' ? i + 1 - pos : 0;
}

// Returns the index just past the closing quote, or the size of the text when none closes it. A
// doubled quote is stepped over as a pair: in "'it''s'" the search stops at 3, resumes at 5 and
// returns 7.
std::size_t quoted_end(std::string_view s, std::size_t pos, char quote) {
  std::size_t i = pos + 1;
  while (true) {
    i = s.find(quote, i);
    if (i == std::string_view::npos) return s.size();
    if (i + 1 < s.size() && s[i + 1] == quote) {
      i += 2;
      continue;
    }
    return i + 1;
  }
}

// Checks the word boundary on the right only; the caller must check the left one. upper_word has
// to be upper case, since only the body's letters are folded.
bool keyword_at(std::string_view s, std::size_t pos, std::string_view upper_word) {
  if (pos + upper_word.size() > s.size()) return false;
  for (std::size_t k = 0; k < upper_word.size(); ++k) {
    char c = s[pos + k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper_word[k]) return false;
  }
  const std::size_t after = pos + upper_word.size();
  return after >= s.size() || !is_word_byte(s[after]);
}

struct Segment {
  std::string text;
  std::size_t byte_start;
};

std::vector<Segment> cut_segments(std::string_view body) {
  std::vector<Segment> segments;
  std::size_t segment_start = 0;
  std::size_t i = 0;
  int nesting = 0;
  // Reads segment_start by reference, so it must run before the caller moves it. The offset is
  // that of the untrimmed segment: in "a; b" the second one starts at 2, not 3.
  const auto record = [&](std::size_t stop) {
    std::string statement = text::strip(body.substr(segment_start, stop - segment_start));
    if (!statement.empty()) segments.push_back({std::move(statement), segment_start});
  };
  while (i < body.size()) {
    const char c = body[i];
    if (c == '\'' || c == '"') {
      i = quoted_end(body, i, c);
      continue;
    }
    if (c == '$') {
      const bool inside_word = i > 0 && is_word_byte(body[i - 1]);
      if (const std::size_t delimiter = inside_word ? 0 : dollar_delimiter_at(body, i)) {
        // The opening tag is itself the search text, so "$$" inside "$body$ ... $body$" closes
        // nothing. Unclosed, "a := $t$ open; b" (16 bytes) resumes at 16 - 3 + 1 = 14, past the
        // semicolon at 13.
        const std::size_t close = body.find(body.substr(i, delimiter), i + delimiter);
        // An unclosed run holds everything that could still have been its closing tag.
        i = close == std::string_view::npos ? std::max(i + delimiter, body.size() - delimiter + 1)
                                            : close + delimiter;
        continue;
      }
      ++i;
      continue;
    }
    if (is_word_byte(c)) {
      const bool at_word_start = i == 0 || !is_word_byte(body[i - 1]);
      if (at_word_start && keyword_at(body, i, "BEGIN")) {
        ++nesting;
        i += 5;
        continue;
      }
      if (at_word_start && keyword_at(body, i, "END")) {
        // The floor keeps a stray END from driving nesting negative, where no later semicolon
        // would pass the test for zero.
        if (nesting > 0) --nesting;
        i += 3;
        continue;
      }
      while (i < body.size() && is_word_byte(body[i])) ++i;
      continue;
    }
    if (c == ';' && nesting == 0) {
      record(i);
      segment_start = i + 1;
    }
    ++i;
  }
  if (segment_start < body.size()) record(body.size());
  return segments;
}

const Regex& cf_start_re() {
  static const Regex re(R"(^\s*(?:IF|ELSIF|ELSEIF|ELSE|WHILE|FOR|LOOP|CASE|EXCEPTION)\b)",
                        RE_IGNORECASE);
  return re;
}

const Regex& exception_start_re() {
  static const Regex re(R"(^\s*EXCEPTION\b)", RE_IGNORECASE);
  return re;
}

const Regex& begin_word_re() {
  static const Regex re(R"(\bBEGIN\b)", RE_IGNORECASE);
  return re;
}

}  // namespace

std::vector<StatementEntry> _split_statements(std::string_view body) {
  std::vector<StatementEntry> out;
  int ctrl_depth = 0;
  int exception_depth = 0;
  std::size_t counted_bytes = 0;
  std::size_t counted_code_points = 0;
  for (Segment& segment : cut_segments(body)) {
    // Adds just the stretch since the previous segment, so the body is not recounted each time. In
    // "x := 'é'; y" the second segment starts at byte 10 but character 9.
    counted_code_points +=
        text::length(body.substr(counted_bytes, segment.byte_start - counted_bytes));
    counted_bytes = segment.byte_start;
    // Only a handler section opens one: RAISE EXCEPTION or a word in a literal does not.
    if (exception_start_re().match(segment.text)) ++exception_depth;
    const ControlFlowCounts counts = control_flow_counts(segment.text);
    const bool starts_construct = cf_start_re().match(segment.text).has_value();
    // Must be computed before ctrl_depth is updated: it takes the depth left by earlier statements
    // less what this one closes. After "IF a THEN x" the depth is 1, so "END IF" gives 1 - 1 = 0
    // and is unconditional, while the IF itself qualifies through starts_construct.
    const bool conditional =
        ctrl_depth - counts.closes > 0 || starts_construct || exception_depth > 0;
    ctrl_depth = std::max(0, ctrl_depth + counts.net_change);
    // A nested BEGIN ... END block kept whole closes its own END, not the handler around it.
    const int begins =
        counts.bare_ends > 0
            ? static_cast<int>(begin_word_re().finditer(blank_quoted(segment.text)).size())
            : 0;
    // With one bare END and one BEGIN in the segment, 1 - 1 = 0 handlers close; a lone END gives 1
    // - 0 and closes one. The inner floor stops surplus BEGINs from raising the depth.
    exception_depth = std::max(0, exception_depth - std::max(0, counts.bare_ends - begins));
    out.push_back({std::move(segment.text), counted_code_points, conditional});
  }
  return out;
}

}  // namespace ostrel::lineage::source::stored_procedure
