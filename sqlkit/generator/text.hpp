#pragma once
// Small text helpers the renderers share (Python's str methods as the reference uses them).
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/dialect_settings/text_map.hpp"

namespace sqlkit {

inline bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

inline std::string_view lstrip(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  return s;
}
inline std::string_view rstrip(std::string_view s) {
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}
inline std::string_view strip(std::string_view s) { return lstrip(rstrip(s)); }

inline bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep);
// The parts appended in order into one string, sized once.
std::string concat(std::initializer_list<std::string_view> parts);
std::vector<std::string_view> split(std::string_view s, char sep);
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);
// Python's len() of a UTF-8 text.
size_t code_points(std::string_view s);
// Python's csv(): the non-empty parts joined by `sep`.
std::string csv(const std::vector<std::string>& parts, std::string_view sep = ", ");
std::string csv(std::initializer_list<std::string_view> parts, std::string_view sep = ", ");
std::string ascii_upper(std::string_view s);
inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
// Python's str(int(digits, base)) for any length; non-digits are skipped.
std::string to_decimal(std::string_view digits, int base);
// Converts a time format with a mapping, longest key first (the reference's format_time).
std::string convert_time_format(std::string_view format, const TextMap& mapping);

}  // namespace sqlkit
