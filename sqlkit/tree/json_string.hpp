#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sqlkit {

// Appends `text` as a JSON string, the way Python's json.dumps(text, ensure_ascii=False) writes
// it: quotes, backslashes and control characters escaped, everything else as it is.
void append_json_string(std::string& out, std::string_view text);

// The same in two steps, for writers with their own buffer: the bytes the JSON string takes
// (quotes included), then the writing of exactly those bytes at `out`, which returns their end.
size_t json_string_length(std::string_view text);
char* write_json_string(char* out, std::string_view text);

}  // namespace sqlkit
