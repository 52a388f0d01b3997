#include "ostrel/lineage/parser/base/positions.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser {
namespace {

// Words that say nothing about where a statement stands, while any other word is left.
constexpr std::array<std::string_view, 18> kCommonKeywords = {
    "ADD",  "ALTER", "ANALYZE", "CREATE", "DELETE", "DROP",   "FROM",   "INDEX",  "INSERT",
    "INTO", "ON",    "SELECT",  "SET",    "TABLE",  "UPDATE", "VACUUM", "VALUES", "WHERE"};

// Quotes, brackets and separators stripped from the ends of a search word.
constexpr std::string_view kPunct = "'\"`[](){};,";

bool is_common_keyword(std::string_view token) {
  std::string upper = text::upper(token);
  return std::find(kCommonKeywords.begin(), kCommonKeywords.end(), upper) != kCommonKeywords.end();
}

// Line and column of the code point offset `offset`, which may lie past the end of `text`.
std::pair<int, int> place_of(std::string_view text, std::size_t offset) {
  std::string_view before = text.substr(0, text::byte_offset(text, offset));
  int line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  std::size_t last_lf = before.rfind('\n');
  std::size_t column = last_lf == std::string_view::npos
                           ? offset + 1
                           : offset - text::code_point_index(text, last_lf);
  return {line, static_cast<int>(column)};
}

WarningPosition span_of(std::string_view text, std::size_t start, std::size_t end) {
  auto [start_line, start_column] = place_of(text, start);
  auto [end_line, end_column] = place_of(text, end);
  return {start_line, start_column, end_line, end_column};
}

std::vector<std::string> search_words_of(const std::vector<std::string>& tokens) {
  std::vector<std::string> words;
  for (const std::string& token : tokens) {
    if (!is_common_keyword(token)) words.push_back(token);
  }
  if (words.empty()) {
    words.assign(tokens.begin(), tokens.begin() + std::min<std::size_t>(3, tokens.size()));
  }
  return words;
}

// Byte offset of the hit for the fragment in `raw_sql`, or npos.
std::size_t find_fragment_words(std::string_view frag, std::string_view raw_sql) {
  std::vector<std::string> clean_words;
  for (const std::string& word : search_words_of(text::split(frag))) {
    std::string clean = text::strip(word, kPunct);
    if (!clean.empty()) clean_words.push_back(std::move(clean));
  }
  std::vector<std::string> key_words(
      clean_words.begin(), clean_words.begin() + std::min<std::size_t>(3, clean_words.size()));
  std::string search_key = text::join(key_words, " ");
  if (text::length(search_key) < 4) {
    search_key = text::slice(text::join(text::split(frag), " "), 0, 60);
  }
  std::size_t idx = raw_sql.find(search_key);
  if (idx != std::string_view::npos) return idx;
  for (const std::string& word : clean_words) {
    if (text::length(word) < 4) continue;
    idx = raw_sql.find(word);
    if (idx != std::string_view::npos) return idx;
  }
  return std::string_view::npos;
}

// The span from the first non-blank of the hit's line to just past the line's first semicolon,
// else to its end, else (on the last line) at most 200 code points.
WarningPosition line_span(std::string_view raw_sql, std::size_t hit) {
  std::size_t lf = hit == 0 ? std::string_view::npos : raw_sql.rfind('\n', hit - 1);
  std::size_t start = lf == std::string_view::npos ? 0 : lf + 1;
  while (start < raw_sql.size() && (raw_sql[start] == ' ' || raw_sql[start] == '\t')) ++start;
  std::size_t start_cp = text::code_point_index(raw_sql, start);
  std::size_t semi = raw_sql.find(';', start);
  std::size_t nl = raw_sql.find('\n', start);
  std::size_t end_cp;
  if (semi != std::string_view::npos && (nl == std::string_view::npos || semi < nl)) {
    end_cp = text::code_point_index(raw_sql, semi) + 1;
  } else if (nl != std::string_view::npos) {
    end_cp = text::code_point_index(raw_sql, nl);
  } else {
    end_cp = start_cp + std::min<std::size_t>(200, text::length(raw_sql) - start_cp);
  }
  return span_of(raw_sql, start_cp, end_cp);
}

}  // namespace

std::optional<WarningPosition> _pos_from_sql(std::string_view fragment, std::string_view raw_sql) {
  if (fragment.empty() || raw_sql.empty()) return std::nullopt;
  std::size_t idx = raw_sql.find(fragment);
  if (idx == std::string_view::npos) {
    std::string stripped = text::strip(fragment);
    std::string first_line = text::strip(std::string_view(stripped).substr(0, stripped.find('\n')));
    if (!first_line.empty()) idx = raw_sql.find(first_line);
  }
  if (idx == std::string_view::npos) return std::nullopt;
  std::size_t start = text::code_point_index(raw_sql, idx);
  return span_of(raw_sql, start, start + text::length(fragment));
}

void _fill_warning_positions(std::vector<ParseWarning>& warnings, std::string_view raw_sql) {
  for (ParseWarning& warning : warnings) {
    if (warning.position) continue;
    if (warning.code != "PARSE_FAILED" && warning.code != "PARSE_ERROR") continue;
    std::string frag = text::strip(warning.sql_fragment);
    if (frag.empty()) continue;
    std::size_t hit = find_fragment_words(frag, raw_sql);
    if (hit == std::string_view::npos) continue;
    warning.position = line_span(raw_sql, hit);
  }
}

}  // namespace ostrel::lineage::parser
