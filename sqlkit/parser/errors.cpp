/*
 * Builds the text of parse errors: the SQL excerpt around a byte range, the joined messages of
 * several errors and the flat list of their records. Offsets are bytes while context lengths count
 * code points, so the excerpt is cut with helpers that step over UTF-8 continuation bytes. The
 * excerpt is assembled left to right, with one offset marking how much of the SQL has been emitted
 * so far. The functions keep no state between calls.
 */
#include "sqlkit/parser/errors.hpp"

#include <algorithm>

namespace sqlkit {
namespace {

constexpr std::string_view kAnsiUnderline = "\033[4m";
constexpr std::string_view kAnsiReset = "\033[0m";

bool is_continuation_byte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of the code point `count` code points before `pos` (or 0).
size_t back_code_points(std::string_view text, size_t pos, int count) {
  while (pos > 0 && count > 0) {
    --pos;
    while (pos > 0 && is_continuation_byte(static_cast<unsigned char>(text[pos]))) --pos;
    --count;
  }
  return pos;
}

// Byte offset `count` code points after `pos` (or the end).
size_t forward_code_points(std::string_view text, size_t pos, int count) {
  while (pos < text.size() && count > 0) {
    ++pos;
    while (pos < text.size() && is_continuation_byte(static_cast<unsigned char>(text[pos]))) ++pos;
    --count;
  }
  return pos;
}

// The end (exclusive) of the code point that starts at or covers byte `pos`.
size_t end_of_code_point(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  return forward_code_points(text, pos, 1);
}

}  // namespace

std::string_view to_string(ErrorLevel level) {
  switch (level) {
    case ErrorLevel::IGNORE:
      return "IGNORE";
    case ErrorLevel::WARN:
      return "WARN";
    case ErrorLevel::RAISE:
      return "RAISE";
    case ErrorLevel::IMMEDIATE:
      return "IMMEDIATE";
  }
  return "IMMEDIATE";
}

HighlightedSql highlight_sql(std::string_view sql, int start, int end, int context_length) {
  HighlightedSql out;
  size_t size = sql.size();
  // Negative starts become 0 and starts past the text become its size, so the substr calls below
  // stay in range. For "SELECT foo FROM t" with range 7 to 9 and a context of 3, the parts are "CT
  // ", "foo" and " FR".
  size_t first = std::min(static_cast<size_t>(std::max(start, 0)), size);
  size_t previous_end = 0;

  if (first > 0) {
    size_t from = back_code_points(sql, first, context_length);
    out.start_context = std::string(sql.substr(from, first - from));
    out.formatted_sql += out.start_context;
    previous_end = first;
  }

  size_t highlight_start = std::max(first, previous_end);
  // `end` is inclusive, so the highlight runs to the end of the code point it falls in. If that is
  // not past the start, nothing is underlined and the trailing context begins at the start.
  size_t highlight_end = end_of_code_point(sql, static_cast<size_t>(std::max(end, 0)));
  if (highlight_start < highlight_end) {
    out.formatted_sql += kAnsiUnderline;
    out.formatted_sql += sql.substr(highlight_start, highlight_end - highlight_start);
    out.formatted_sql += kAnsiReset;
    previous_end = highlight_end;
  }

  if (previous_end < size) {
    size_t to = forward_code_points(sql, previous_end, context_length);
    out.end_context = std::string(sql.substr(previous_end, to - previous_end));
    out.formatted_sql += out.end_context;
  }

  size_t first_highlight_start = start > 0 ? first : 0;
  if (previous_end > first_highlight_start) {
    out.highlight =
        std::string(sql.substr(first_highlight_start, previous_end - first_highlight_start));
  }
  return out;
}

std::string concat_messages(const std::vector<ParseError>& errors, int maximum) {
  std::string out;
  int count = 0;
  for (const auto& error : errors) {
    if (count >= maximum) break;
    if (count > 0) out += "\n\n";
    out += error.what();
    ++count;
  }
  // With 5 errors and a maximum of 3 this is 2. A maximum of 0 leaves just the "... and N more"
  // line, without blank lines before it.
  int remaining = static_cast<int>(errors.size()) - maximum;
  if (remaining > 0) {
    if (!out.empty()) out += "\n\n";
    out += "... and " + std::to_string(remaining) + " more";
  }
  return out;
}

std::vector<ParseErrorRecord> merge_errors(const std::vector<ParseError>& errors) {
  std::vector<ParseErrorRecord> out;
  for (const auto& error : errors) {
    out.insert(out.end(), error.errors.begin(), error.errors.end());
  }
  return out;
}

}  // namespace sqlkit
