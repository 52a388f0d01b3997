#pragma once
// The text Python's str() and repr() give for JSON values: strings quoted as Python quotes
// them, True/False/None, floats by their shortest round-trip form.
#include <string>
#include <string_view>

#include "ostrel/util/json.hpp"

namespace ostrel {

// str(): a string is itself; anything else as repr().
std::string py_str(const Json& value);
// Appends `py_str(value)` to `out`: edge keys are built of these.
void append_py_str(std::string& out, const Json& value);
// repr(): strings quoted, containers with their members in repr form.
std::string py_repr(const Json& value);
// repr() of a string: single quotes unless it holds ' and no ", escapes for the rest.
std::string py_repr_string(std::string_view text);
// str.isprintable() of one code point.
bool py_is_printable(char32_t cp);

}  // namespace ostrel
