#include "ostrel/lineage/parser/cutting/procedural_statements.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "ostrel/lineage/parser/scanning/block_scanners.hpp"
#include "ostrel/lineage/parser/scanning/patterns.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::cutting {

namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool is_word_code_point(char32_t cp) { return cp == U'_' || u_isalnum(static_cast<UChar32>(cp)); }

// Whether the character starting at byte `pos` is a word character; `pos` moves past it.
bool word_character_at(std::string_view s, std::size_t& pos) {
  const char c = s[pos];
  if (static_cast<unsigned char>(c) < 0x80) {
    ++pos;
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  }
  return is_word_code_point(text::decode(s, pos));
}

// Whether the character that ends just before byte `pos` is a word character.
bool word_character_before(std::string_view s, std::size_t pos) {
  if (pos == 0) return false;
  std::size_t start = pos - 1;
  while (start > 0 && pos - start < 4 && is_continuation_byte(s[start])) --start;
  return word_character_at(s, start);
}

// The byte just past the run of word characters starting at `pos`.
std::size_t word_end(std::string_view s, std::size_t pos) {
  while (pos < s.size()) {
    std::size_t after = pos;
    if (!word_character_at(s, after)) break;
    pos = after;
  }
  return pos;
}

bool equals_ignoring_ascii_case(std::string_view word, std::string_view upper_keyword) {
  if (word.size() != upper_keyword.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper_keyword[i]) return false;
  }
  return true;
}

// The length in bytes of the tagged delimiter opening at `pos` ("$$" or "$tag$"), or 0.
std::size_t dollar_delimiter_at(std::string_view s, std::size_t pos) {
  std::size_t i = pos + 1;
  if (i < s.size() && s[i] == '$') return 2;
  if (i >= s.size() || (s[i] >= '0' && s[i] <= '9')) return 0;
  const std::size_t tag_end = word_end(s, i);
  if (tag_end == i) return 0;
  return tag_end < s.size() && s[tag_end] == '$' ? tag_end + 1 - pos : 0;
}

// Index just past the quoted section opening at `pos`; the end of the body when unclosed.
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

struct Segment {
  std::string text;
  std::size_t byte_start;
  // The head of a branch, loop or handler, cut at its THEN, LOOP or ELSE.
  bool head = false;
};

class SegmentCutter {
 public:
  explicit SegmentCutter(std::string_view body) : body_(body) {}

  std::vector<Segment> cut() {
    while (i_ < body_.size()) {
      const char c = body_[i_];
      if (c == '\'' || c == '"') {
        i_ = quoted_end(body_, i_, c);
      } else if (c == '$') {
        skip_dollar();
      } else if (c == ';' && open_.empty()) {
        record(i_);
        segment_start_ = ++i_;
        after_end_ = false;
        in_merge_ = false;
      } else if (std::size_t after = i_; word_character_at(body_, after)) {
        read_word();
      } else {
        i_ = after;
      }
    }
    if (segment_start_ < body_.size()) record(body_.size());
    return std::move(segments_);
  }

 private:
  void record(std::size_t stop, bool head = false) {
    std::string statement = text::strip(body_.substr(segment_start_, stop - segment_start_));
    if (!statement.empty()) segments_.push_back({std::move(statement), segment_start_, head});
  }

  void skip_dollar() {
    const std::size_t delimiter =
        word_character_before(body_, i_) ? 0 : dollar_delimiter_at(body_, i_);
    if (delimiter == 0) {
      ++i_;
      return;
    }
    const std::size_t close = body_.find(body_.substr(i_, delimiter), i_ + delimiter);
    if (close != std::string_view::npos) {
      i_ = close + delimiter;
      return;
    }
    // What could still have been the closing tag is read as code, from a character's start.
    i_ = std::max(i_ + delimiter, body_.size() - delimiter + 1);
    while (i_ < body_.size() && is_continuation_byte(body_[i_])) ++i_;
  }

  void read_word() {
    const std::size_t end = word_end(body_, i_);
    if (!word_character_before(body_, i_)) read_keyword(body_.substr(i_, end - i_), end);
    i_ = end;
  }

  // BEGIN opens a block, whose semicolons cut nothing; a bare END or END CASE closes the
  // innermost block or case, END IF and END LOOP close neither. Outside blocks, statements end
  // where their language ends them wherever they sit: the head of a branch, loop or handler
  // (up to its THEN, LOOP or ELSE) is read alone, and so is a block that follows code.
  void read_keyword(std::string_view word, std::size_t end) {
    const bool after_end = after_end_;
    const bool is_end = equals_ignoring_ascii_case(word, "END");
    after_end_ = is_end;
    const bool outside = open_.empty() && top_level_cases_ == 0;
    // A MERGE's WHEN ... THEN clauses are its own, no branch heads.
    if (equals_ignoring_ascii_case(word, "MERGE") &&
        text::strip_view(body_.substr(segment_start_, i_ - segment_start_)).empty()) {
      in_merge_ = true;
    }
    if (equals_ignoring_ascii_case(word, "BEGIN")) {
      if (outside && !text::strip_view(body_.substr(segment_start_, i_ - segment_start_)).empty()) {
        record(i_);
        segment_start_ = i_;
      }
      open_.push_back(Opener::block);
    } else if (equals_ignoring_ascii_case(word, "CASE")) {
      if (after_end) return;
      // Outside a block a CASE statement's semicolons cut as any others.
      if (open_.empty()) {
        ++top_level_cases_;
      } else {
        open_.push_back(Opener::case_);
      }
    } else if (is_end) {
      const std::string_view closes = word_after(end);
      if (equals_ignoring_ascii_case(closes, "IF") || equals_ignoring_ascii_case(closes, "LOOP")) {
        return;
      }
      if (!open_.empty()) {
        open_.pop_back();
      } else if (top_level_cases_ > 0) {
        --top_level_cases_;
      }
    } else if (outside && !after_end && !in_merge_ &&
               (equals_ignoring_ascii_case(word, "THEN") ||
                equals_ignoring_ascii_case(word, "LOOP") ||
                equals_ignoring_ascii_case(word, "ELSE"))) {
      record(end, true);
      segment_start_ = end;
    }
  }

  // The next word after `from`, past white space.
  std::string_view word_after(std::size_t from) const {
    std::size_t at = from;
    while (at < body_.size() && text::is_space(static_cast<unsigned char>(body_[at]))) ++at;
    return body_.substr(at, word_end(body_, at) - at);
  }

  std::string_view body_;
  std::vector<Segment> segments_;
  std::size_t segment_start_ = 0;
  std::size_t i_ = 0;
  enum class Opener { block, case_ };
  std::vector<Opener> open_;
  // CASE expressions open outside blocks, whose THEN and ELSE head nothing.
  int top_level_cases_ = 0;
  bool after_end_ = false;
  bool in_merge_ = false;
};

const Regex& exception_start_re() {
  static const Regex re(R"(^\s*EXCEPTION\b)", RE_IGNORECASE);
  return re;
}

const Regex& begin_word_re() {
  static const Regex re(R"(\bBEGIN\b)", RE_IGNORECASE);
  return re;
}

// A handler opens an exception section: a statement that starts with EXCEPTION.
bool opens_exception_section(std::string_view stmt) {
  return exception_start_re().match(stmt).has_value();
}

// The sections a statement's bare ENDs close: those a BEGIN of the same statement owns close
// none.
int exception_sections_closed(std::string_view stmt, const scanning::ControlFlowCounts& counts) {
  if (counts.bare_ends == 0) return 0;
  const std::string blanked = scanning::blank_quoted(stmt);
  const int begins = static_cast<int>(begin_word_re().finditer(blanked).size());
  return std::max(0, counts.bare_ends - begins);
}

}  // namespace

std::vector<StatementEntry> split_statements(std::string_view body) {
  std::vector<StatementEntry> out;
  int ctrl_depth = 0;
  int exception_depth = 0;
  std::size_t counted_bytes = 0;
  std::size_t counted_code_points = 0;
  bool after_head = false;
  for (Segment& segment : SegmentCutter(body).cut()) {
    counted_code_points +=
        text::length(body.substr(counted_bytes, segment.byte_start - counted_bytes));
    counted_bytes = segment.byte_start;
    if (opens_exception_section(segment.text)) ++exception_depth;
    const scanning::ControlFlowCounts counts = scanning::control_flow_counts(segment.text);
    const bool starts_construct = scanning::CF_START_RE().match(segment.text).has_value();
    // The statement right after a head runs under it, whether or not the head counts as an
    // opener (IF EXISTS (...) THEN).
    const bool conditional =
        ctrl_depth - counts.closes > 0 || starts_construct || exception_depth > 0 || after_head;
    after_head = segment.head;
    // A construct opened and closed inside the statement leaves no depth behind.
    ctrl_depth = std::max(0, ctrl_depth + counts.net_change);
    exception_depth =
        std::max(0, exception_depth - exception_sections_closed(segment.text, counts));
    out.push_back({std::move(segment.text), counted_code_points, conditional});
  }
  return out;
}

}  // namespace ostrel::lineage::parser::cutting
