#pragma once
// UTF-8 text helpers that count, slice and case-map by Unicode code point, as the system's
// "characters" are code points.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::text {

// Number of code points (invalid bytes count as one each).
std::size_t length(std::string_view s);
// How many bytes from the start are ASCII: the length of the longest prefix without a byte
// above 0x7F.
std::size_t ascii_prefix_length(std::string_view s);

// Python-style slice s[start:stop] in code points; negative indices count from the end.
std::string slice(std::string_view s, std::ptrdiff_t start,
                  std::optional<std::ptrdiff_t> stop = std::nullopt);

// Byte offset of code point index `index` (clamped to the end).
std::size_t byte_offset(std::string_view s, std::size_t index);

// Code point index of byte offset `offset`.
std::size_t code_point_index(std::string_view s, std::size_t offset);

// Full Unicode case mapping (ICU): upper("Straße") == "STRASSE".
std::string upper(std::string_view s);
std::string lower(std::string_view s);
std::string casefold(std::string_view s);
// Whether lower(s) == s for certain without mapping it: ASCII text with no capital letter.
bool is_lower_ascii(std::string_view s);
// lower(s) as a view: `s` itself when it is lower-case ASCII, else the mapping kept in `scratch`.
std::string_view lower_into(std::string_view s, std::string& scratch);

// Python str.isspace set of the code point.
bool is_space(char32_t cp);

// Python str.strip / lstrip / rstrip: white space by default, else any code point of `chars`.
std::string strip(std::string_view s);
// The part of `s` that strip keeps, without a copy.
std::string_view strip_view(std::string_view s);
std::string lstrip(std::string_view s);
std::string rstrip(std::string_view s);
std::string strip(std::string_view s, std::string_view chars);
std::string lstrip(std::string_view s, std::string_view chars);
std::string rstrip(std::string_view s, std::string_view chars);

// Python str.split(): runs of white space, no empty parts.
std::vector<std::string> split(std::string_view s, int maxsplit = -1);
// Python str.split(sep): every occurrence; sep must not be empty.
std::vector<std::string> split(std::string_view s, std::string_view sep, int maxsplit = -1);
// Python str.splitlines(): \n, \r, \r\n, \v, \f, \x1c-\x1e, \x85, \u2028, \u2029.
std::vector<std::string> splitlines(std::string_view s, bool keepends = false);

bool starts_with(std::string_view s, std::string_view prefix);
bool ends_with(std::string_view s, std::string_view suffix);
std::string join(const std::vector<std::string>& parts, std::string_view sep);
std::string replace(std::string_view s, std::string_view from, std::string_view to);

// Decode / encode one code point; decode returns U+FFFD and advances one byte on bad input
// (offset must be below s.size()). append_utf8 writes U+FFFD for surrogates and values past
// U+10FFFF.
char32_t decode(std::string_view s, std::size_t& offset);
void append_utf8(std::string& out, char32_t cp);
// The offset of the first byte that does not begin a well-formed UTF-8 sequence (no overlong
// forms, surrogates or code points past U+10FFFF), or npos.
std::size_t first_invalid_utf8(std::string_view bytes);

}  // namespace ostrel::text
