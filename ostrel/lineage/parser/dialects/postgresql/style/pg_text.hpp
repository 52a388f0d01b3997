#pragma once
// Trimming and keyword case tests for the statement texts the PL/pgSQL readers handle by the
// hundred thousand: ASCII ends are settled byte by byte, other ends as the text module does.
#include <string>
#include <string_view>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

inline bool is_ascii_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= '\x1f');
}

// text::strip, without decoding the whole text.
inline std::string strip(std::string_view s) {
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && is_ascii_space(s[begin])) ++begin;
  while (end > begin && is_ascii_space(s[end - 1])) --end;
  const std::string_view inner = s.substr(begin, end - begin);
  if (!inner.empty() && (static_cast<unsigned char>(inner.front()) >= 0x80 ||
                         static_cast<unsigned char>(inner.back()) >= 0x80)) {
    return text::strip(inner);
  }
  return std::string(inner);
}

inline std::string strip(std::string_view s, std::string_view chars) {
  return text::strip(s, chars);
}

// The text without trailing `c` characters, then stripped: the "trim, drop the ';', trim" of
// statement texts.
inline std::string strip_trailing(std::string_view s, char c) {
  std::string out = strip(s);
  while (!out.empty() && out.back() == c) out.pop_back();
  return strip(out);
}

// Upper case of ASCII letters only: positions found in it hold in the original.
inline std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Whether the text, after leading blanks, starts with `upper_prefix` in any letter case.
inline bool starts_with_ci(std::string_view s, std::string_view upper_prefix) {
  std::size_t i = 0;
  while (i < s.size() && is_ascii_space(s[i])) ++i;
  if (s.size() - i < upper_prefix.size()) return false;
  for (std::size_t k = 0; k < upper_prefix.size(); ++k) {
    char c = s[i + k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper_prefix[k]) return false;
  }
  return true;
}

}  // namespace ostrel::lineage::parser::styles::pgpl
