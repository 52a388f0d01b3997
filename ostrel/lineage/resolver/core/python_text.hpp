#pragma once
// Texts of values as the system has always written them: Python's str() and repr() forms, which
// edge keys and debugging dumps are made of.
#include <string>
#include <string_view>

#include "ostrel/util/json.hpp"

namespace ostrel::lineage::resolver {

// 'text' in single quotes (double quotes when the text holds a single quote and no double one).
std::string py_repr(std::string_view text);
// A text as it is; None, True, False; numbers as Python prints them; lists and maps in repr form.
std::string py_str(const Json& value);
// Appends `py_str(value)` to `out`.
void append_py_str(std::string& out, const Json& value);

}  // namespace ostrel::lineage::resolver
