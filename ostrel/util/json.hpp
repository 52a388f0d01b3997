#pragma once
// JSON of open shape keeps insertion order, like Python dictionaries.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace ostrel {

using Json = nlohmann::ordered_json;

// json.dumps with Python's defaults: ", " and ": " separators, non-ASCII escaped as \uXXXX,
// floats as float_repr; `indent` >= 0 gives the indented form.
std::string json_dumps(const Json& value, int indent = -1, bool ensure_ascii = true);

// json.loads: also reads the NaN, Infinity and -Infinity that json_dumps writes; throws
// ValueError naming the offset of the first fault.
Json json_loads(std::string_view text);

}  // namespace ostrel
