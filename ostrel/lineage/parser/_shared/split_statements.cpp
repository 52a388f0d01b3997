/*
 * Works in two passes: one cuts the body, the next judges the pieces. cut_segments copies quoted
 * text, $$ sections and whole words into a buffer and hands that buffer to record at each
 * semicolon met at nesting zero. _split_statements then turns the byte offsets into code points
 * and carries two depths, control flow and exception, from piece to piece. A piece's flag depends
 * on the pieces before it, so they must be judged in source order.
 */
#include "ostrel/lineage/parser/_shared/split_statements.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "ostrel/lineage/parser/_shared/text_utils.hpp"
#include "ostrel/lineage/source/stored_procedure/scanners/block_scanners.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::_shared {

namespace {

struct Segment {
  std::string text;
  std::size_t byte_start;
};

bool is_word_code_point(char32_t cp) { return cp == U'_' || u_isalnum(static_cast<UChar32>(cp)); }

// `keyword` must be given in upper case, since only `word` is folded.
bool equals_ignoring_ascii_case(std::string_view word, std::string_view keyword) {
  if (word.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != keyword[i]) return false;
  }
  return true;
}

// Index just past the quoted section opening at `pos`; the end of the body when unclosed.
std::size_t section_end(std::string_view s, std::size_t pos, char quote) {
  std::size_t i = pos + 1;
  while (true) {
    i = s.find(quote, i);
    if (i == std::string_view::npos) return s.size();
    // A doubled quote is data: in 'it''s; ok' the scan steps over the pair and stops after the
    // quote behind ok. A backslash has no meaning here.
    if (i + 1 < s.size() && s[i + 1] == quote) {
      i += 2;
      continue;
    }
    return i + 1;
  }
}

void record(std::vector<Segment>& out, std::string_view buffer, std::size_t byte_start) {
  std::string statement = text::strip(buffer);
  // Blank pieces are dropped. Stripping does not move byte_start, which may therefore point at
  // white space before the statement.
  if (!statement.empty()) out.push_back({std::move(statement), byte_start});
}

std::vector<Segment> cut_segments(std::string_view body) {
  std::vector<Segment> segments;
  std::string buffer;
  std::size_t segment_start = 0;
  int nesting = 0;
  std::size_t i = 0;
  while (i < body.size()) {
    const char c = body[i];
    if (c == '\'' || c == '"') {
      const std::size_t stop = section_end(body, i, c);
      buffer.append(body.substr(i, stop - i));
      i = stop;
    } else if (c == '$' && i + 1 < body.size() && body[i + 1] == '$') {
      const std::size_t close = body.find("$$", i + 2);
      if (close == std::string_view::npos) {
        buffer.append(body.substr(i));
        // The closing mark is added to the text only: `a := $$ open; b` is stored as `a := $$
        // open; b$$`. Offsets count in `body`, so they do not shift.
        buffer += "$$";
        i = body.size();
      } else {
        buffer.append(body.substr(i, close + 2 - i));
        i = close + 2;
      }
    } else if (c == ';' && nesting == 0) {
      record(segments, buffer, segment_start);
      buffer.clear();
      segment_start = i + 1;
      ++i;
    } else {
      std::size_t next = i;
      const char32_t cp = text::decode(body, next);
      if (!is_word_code_point(cp)) {
        buffer.append(body.substr(i, next - i));
        i = next;
        continue;
      }
      // A whole word: BEGIN and END change the nesting.
      std::size_t word_end = next;
      // Taking the word whole keeps the END in `legend` or `end_date` from counting as a keyword.
      while (word_end < body.size()) {
        std::size_t after = word_end;
        if (!is_word_code_point(text::decode(body, after))) break;
        word_end = after;
      }
      const std::string_view word = body.substr(i, word_end - i);
      if (equals_ignoring_ascii_case(word, "BEGIN")) {
        ++nesting;
      } else if (equals_ignoring_ascii_case(word, "END") && nesting > 0) {
        --nesting;
      }
      buffer.append(word);
      i = word_end;
    }
  }
  record(segments, buffer, segment_start);
  return segments;
}

// A cheap test before the pattern: the letters "exception" in any case.
bool mentions_exception(std::string_view stmt) {
  constexpr std::string_view kWord = "exception";
  for (std::size_t i = 0; i + kWord.size() <= stmt.size(); ++i) {
    std::size_t k = 0;
    while (k < kWord.size()) {
      char c = stmt[i + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != kWord[k]) break;
      ++k;
    }
    if (k == kWord.size()) return true;
  }
  return false;
}

const Regex& exception_word_re() {
  static const Regex re(R"(\bEXCEPTION\b)", RE_IGNORECASE);
  return re;
}

}  // namespace

std::vector<SplitStatement> _split_statements(std::string_view body) {
  std::vector<SplitStatement> out;
  int ctrl_depth = 0;
  int exception_depth = 0;
  std::size_t counted_bytes = 0;
  std::size_t counted_code_points = 0;
  for (Segment& segment : cut_segments(body)) {
    // Counts only the stretch since the last piece, so the body is decoded once overall; dropped
    // blank pieces fall inside that stretch.
    counted_code_points +=
        text::length(body.substr(counted_bytes, segment.byte_start - counted_bytes));
    counted_bytes = segment.byte_start;

    // Quoted text holds no keywords: 'EXCEPTION' or 'END IF' in a literal moves no depth.
    if (mentions_exception(segment.text) &&
        exception_word_re().search(source::stored_procedure::blank_quoted(segment.text))) {
      ++exception_depth;
    }
    const auto counts = source::stored_procedure::control_flow_counts(segment.text);
    const int closes = counts.closes;
    const int depth_before = ctrl_depth;
    const bool starts_construct = CF_START_RE().match(segment.text).has_value();
    // Closers are taken off first: at depth 1, END IF gives 1 - 1 = 0 and is not conditional,
    // while a plain statement there is.
    const bool conditional = depth_before - closes > 0 || starts_construct || exception_depth > 0;
    // A construct opened and closed inside the statement leaves no depth behind.
    ctrl_depth = std::max(0, depth_before + counts.net_change);
    // Lowered only after the flag is set, so the bare END that closes an exception section is
    // still conditional itself.
    exception_depth = std::max(0, exception_depth - counts.bare_ends);
    out.push_back({std::move(segment.text), counted_code_points, conditional});
  }
  return out;
}

}  // namespace ostrel::lineage::parser::_shared
