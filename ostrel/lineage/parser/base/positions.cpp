#include "ostrel/lineage/parser/base/positions.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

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

// Code point offsets and line breaks of one text, learnt in one pass, so that placing each of a
// long script's warnings costs no walk from its start.
class TextPlaces {
 public:
  explicit TextPlaces(std::string_view text) : text_(text) {
    for (std::size_t pos = text.find('\n'); pos != std::string_view::npos;
         pos = text.find('\n', pos + 1)) {
      line_breaks_.push_back(pos);
    }
    ascii_ = std::all_of(text.begin(), text.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii_) {
      length_ = text.size();
      return;
    }
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
      if (count % kSample == 0) sampled_starts_.push_back(pos);
      text::decode(text, pos);
    }
    length_ = count;
  }

  std::size_t length() const { return length_; }

  // The byte offset of code point `index`, clamped to the end.
  std::size_t byte_offset(std::size_t index) const {
    if (index >= length_) return text_.size();
    if (ascii_) return index;
    std::size_t pos = sampled_starts_[index / kSample];
    for (std::size_t i = index % kSample; i > 0; --i) text::decode(text_, pos);
    return pos;
  }

  // The code point index of byte `offset`: a byte inside a code point belongs to its index.
  std::size_t code_point_index(std::size_t offset) const {
    if (ascii_) return std::min(offset, text_.size());
    auto after = std::upper_bound(sampled_starts_.begin(), sampled_starts_.end(), offset);
    const auto sample = static_cast<std::size_t>(after - sampled_starts_.begin()) - 1;
    std::size_t index = sample * kSample;
    for (std::size_t pos = sampled_starts_[sample]; pos < text_.size(); ++index) {
      text::decode(text_, pos);
      if (pos > offset) break;
    }
    return index;
  }

  // Line and column of the code point offset `offset`, which may lie past the end of the text.
  std::pair<int, int> place_of(std::size_t offset) const {
    const std::size_t end = byte_offset(offset);
    const auto breaks_before = static_cast<std::size_t>(
        std::lower_bound(line_breaks_.begin(), line_breaks_.end(), end) - line_breaks_.begin());
    const int line = 1 + static_cast<int>(breaks_before);
    const std::size_t column = breaks_before == 0
                                   ? offset + 1
                                   : offset - code_point_index(line_breaks_[breaks_before - 1]);
    return {line, static_cast<int>(column)};
  }

  WarningPosition span_of(std::size_t start, std::size_t end) const {
    auto [start_line, start_column] = place_of(start);
    auto [end_line, end_column] = place_of(end);
    return {start_line, start_column, end_line, end_column};
  }

 private:
  static constexpr std::size_t kSample = 64;
  std::string_view text_;
  std::vector<std::size_t> line_breaks_;
  bool ascii_ = true;
  std::size_t length_ = 0;
  std::vector<std::size_t> sampled_starts_;  // the byte offset of every kSample-th code point
};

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
WarningPosition line_span(std::string_view raw_sql, const TextPlaces& places, std::size_t hit) {
  std::size_t lf = hit == 0 ? std::string_view::npos : raw_sql.rfind('\n', hit - 1);
  std::size_t start = lf == std::string_view::npos ? 0 : lf + 1;
  while (start < raw_sql.size() && (raw_sql[start] == ' ' || raw_sql[start] == '\t')) ++start;
  std::size_t start_cp = places.code_point_index(start);
  std::size_t semi = raw_sql.find(';', start);
  std::size_t nl = raw_sql.find('\n', start);
  std::size_t end_cp;
  if (semi != std::string_view::npos && (nl == std::string_view::npos || semi < nl)) {
    end_cp = places.code_point_index(semi) + 1;
  } else if (nl != std::string_view::npos) {
    end_cp = places.code_point_index(nl);
  } else {
    end_cp = start_cp + std::min<std::size_t>(200, places.length() - start_cp);
  }
  return places.span_of(start_cp, end_cp);
}

// Where `fragment` is, given where it first occurs as a whole: else where its first line does.
std::size_t fragment_offset(std::string_view fragment, std::string_view raw_sql,
                            std::size_t found) {
  if (found != std::string_view::npos) return found;
  std::string stripped = text::strip(fragment);
  std::string first_line = text::strip(std::string_view(stripped).substr(0, stripped.find('\n')));
  return first_line.empty() ? std::string_view::npos : raw_sql.find(first_line);
}

// The span of `fragment` at byte `idx` of the text `places` reads.
WarningPosition fragment_span(std::string_view fragment, const TextPlaces& places,
                              std::size_t idx) {
  const std::size_t start = places.code_point_index(idx);
  return places.span_of(start, start + text::length(fragment));
}

// The byte offset where each pattern first occurs in `text`, or npos. One pass over the text per
// distinct pattern length, with a rolling hash of the window: searching each pattern from the
// start instead costs the text's length per pattern.
std::vector<std::size_t> first_occurrences(std::string_view text,
                                           const std::vector<std::string_view>& patterns) {
  constexpr std::uint64_t kBase = 1099511628211ULL;
  std::vector<std::size_t> found(patterns.size(), std::string_view::npos);
  std::map<std::size_t, std::vector<std::size_t>> by_length;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (!patterns[i].empty() && patterns[i].size() <= text.size()) {
      by_length[patterns[i].size()].push_back(i);
    }
  }
  const auto byte = [](char c) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(c));
  };
  for (const auto& [length, indexes] : by_length) {
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> by_hash;
    for (const std::size_t i : indexes) {
      std::uint64_t hash = 0;
      for (const char c : patterns[i]) hash = hash * kBase + byte(c);
      by_hash[hash].push_back(i);
    }
    std::uint64_t top = 1;  // kBase to the power of the length
    std::uint64_t hash = 0;
    for (std::size_t j = 0; j < length; ++j) {
      top *= kBase;
      hash = hash * kBase + byte(text[j]);
    }
    std::size_t left = indexes.size();
    for (std::size_t at = 0;; ++at) {
      if (const auto bucket = by_hash.find(hash); bucket != by_hash.end()) {
        for (const std::size_t i : bucket->second) {
          if (found[i] == std::string_view::npos &&
              std::memcmp(text.data() + at, patterns[i].data(), length) == 0) {
            found[i] = at;
            --left;
          }
        }
      }
      if (left == 0 || at + length >= text.size()) break;
      hash = hash * kBase + byte(text[at + length]) - byte(text[at]) * top;
    }
  }
  return found;
}

}  // namespace

std::optional<WarningPosition> pos_from_sql(std::string_view fragment, std::string_view raw_sql) {
  if (fragment.empty() || raw_sql.empty()) return std::nullopt;
  const std::size_t idx = fragment_offset(fragment, raw_sql, raw_sql.find(fragment));
  if (idx == std::string_view::npos) return std::nullopt;
  // Only the text up to the span's end is read: its code points take at most four bytes each.
  const TextPlaces places(raw_sql.substr(0, idx + 4 * (text::length(fragment) + 1)));
  return fragment_span(fragment, places, idx);
}

void fill_warning_positions(std::vector<ParseWarning>& warnings, std::string_view raw_sql) {
  std::optional<TextPlaces> places;
  for (ParseWarning& warning : warnings) {
    if (warning.position) continue;
    if (warning.code != "PARSE_FAILED" && warning.code != "PARSE_ERROR") continue;
    std::string frag = text::strip(warning.sql_fragment);
    if (frag.empty()) continue;
    std::size_t hit = find_fragment_words(frag, raw_sql);
    if (hit == std::string_view::npos) continue;
    if (!places) places.emplace(raw_sql);
    warning.position = line_span(raw_sql, *places, hit);
  }
}

std::vector<WarningPosition> positions_of_ranges(
    std::string_view text, const std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
  std::vector<WarningPosition> positions;
  if (ranges.empty()) return positions;
  const TextPlaces places(text);
  positions.reserve(ranges.size());
  for (const auto& [begin, end] : ranges) {
    positions.push_back(
        places.span_of(places.code_point_index(begin), places.code_point_index(end)));
  }
  return positions;
}

void place_statement_warnings(std::vector<ParseWarning>& warnings, std::string_view raw_sql) {
  std::vector<std::size_t> unplaced;
  std::vector<std::string_view> fragments;
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    const ParseWarning& warning = warnings[i];
    if (!warning.position && !warning.sql_fragment.empty() &&
        (warning.code == "PARSE_ERROR" || warning.code == "PARSE_FAILED")) {
      unplaced.push_back(i);
      fragments.push_back(warning.sql_fragment);
    }
  }
  if (!unplaced.empty() && !raw_sql.empty()) {
    const std::vector<std::size_t> found = first_occurrences(raw_sql, fragments);
    std::optional<TextPlaces> places;
    for (std::size_t k = 0; k < unplaced.size(); ++k) {
      const std::size_t idx = fragment_offset(fragments[k], raw_sql, found[k]);
      if (idx == std::string_view::npos) continue;
      if (!places) places.emplace(raw_sql);
      warnings[unplaced[k]].position = fragment_span(fragments[k], *places, idx);
    }
  }
  fill_warning_positions(warnings, raw_sql);
}

}  // namespace ostrel::lineage::parser
