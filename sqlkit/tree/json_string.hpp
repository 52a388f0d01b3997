#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sqlkit {

// Appends `text` as a JSON string, the way Python's json.dumps(text, ensure_ascii=False) writes
// it: quotes, backslashes and control characters escaped, everything else as it is.
void append_json_string(std::string& out, std::string_view text);

// The same for writers with their own buffer, in one pass: the most bytes the JSON string of a
// text of `text_size` bytes can take (quotes included, every byte a \u00XX), and the writing of
// it at `out`, which must have that room; returns the end of what was written.
constexpr size_t json_string_capacity(size_t text_size) { return 6 * text_size + 2; }
char* write_json_string(char* out, std::string_view text);
// The escaped bytes alone, without the quotes: at most six for each byte of `text`.
char* write_json_chars(char* out, std::string_view text);

// The JSON string of `text` as the inside of another JSON string holds it, its quotes and
// escapes escaped once more: `\"a\\n\"` for a, newline.
constexpr size_t nested_json_string_capacity(size_t text_size) { return 7 * text_size + 4; }
char* write_nested_json_string(char* out, std::string_view text);

}  // namespace sqlkit
