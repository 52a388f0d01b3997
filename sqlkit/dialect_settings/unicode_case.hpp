#pragma once
// Python's str.lower/str.upper (full Unicode case mapping) and its per-character isupper /
// islower, as identifier normalization uses them.
#include <string>
#include <string_view>

namespace sqlkit::unicode {

std::string lower(std::string_view text);
std::string upper(std::string_view text);

// Whether some character of `text` is upper-case (resp. lower-case) by itself.
bool has_upper(std::string_view text);
bool has_lower(std::string_view text);

// Python's `\w` for one code point: a letter, a digit or numeric character, or "_".
bool is_word_char(char32_t cp);

// Decodes the code point at `offset` and advances it; an invalid byte decodes as U+FFFD.
char32_t next_code_point(std::string_view text, std::size_t& offset);

}  // namespace sqlkit::unicode
