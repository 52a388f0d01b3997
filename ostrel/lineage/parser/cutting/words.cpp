/*
 * Compares keywords and trims text for the statement cutters, handling plain ASCII directly and
 * leaving other text to the Unicode-aware text:: helpers.
 */
#include "ostrel/lineage/parser/cutting/words.hpp"

#include <algorithm>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::cutting {

bool upper_equals(std::string_view word, std::string_view upper) {
  // Upper-casing a non-ASCII letter can change the byte length, so the size check below is valid
  // only once the word is known to be ASCII.
  const bool ascii = std::all_of(word.begin(), word.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) return text::upper(word) == upper;
  // Only `word` is folded: "go" matches "GO", but an `upper` given as "go" matches no ASCII word.
  if (word.size() != upper.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c =
        word[i] >= 'a' && word[i] <= 'z' ? static_cast<char>(word[i] - 'a' + 'A') : word[i];
    if (c != upper[i]) return false;
  }
  return true;
}

std::string strip(std::string_view s) {
  auto ascii_space = [](char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= '\x1f');
  };
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && ascii_space(s[begin])) ++begin;
  while (end > begin && ascii_space(s[end - 1])) --end;
  const std::string_view inner = s.substr(begin, end - begin);
  // Unicode white space can only stand at an end that is not ASCII.
  if (!inner.empty() && (static_cast<unsigned char>(inner.front()) >= 0x80 ||
                         static_cast<unsigned char>(inner.back()) >= 0x80)) {
    return text::strip(inner);
  }
  return std::string(inner);
}

// A token at offset 0 gives false, since no line feed precedes it; the test also keeps the index
// from going below zero.
bool begins_line(const sqlkit::Token& token, const char* text) {
  return token.start > 0 && text[token.start - 1] == '\n';
}

}  // namespace ostrel::lineage::parser::cutting
