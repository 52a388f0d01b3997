#pragma once
// json.loads: the reader of what json_dumps writes, the NaN, Infinity and -Infinity that the
// JSON library itself refuses included.
#include <string_view>

#include "ostrel/util/json.hpp"

namespace ostrel {

// Throws InvalidValue naming the offset of the first fault.
Json json_loads(std::string_view text);

}  // namespace ostrel
