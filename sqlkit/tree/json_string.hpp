#pragma once
#include <string>
#include <string_view>

namespace sqlkit {

// Appends `text` as a JSON string, the way Python's json.dumps(text, ensure_ascii=False) writes
// it: quotes, backslashes and control characters escaped, everything else as it is.
void append_json_string(std::string& out, std::string_view text);

}  // namespace sqlkit
