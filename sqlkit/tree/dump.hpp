#pragma once
// Tree dumps written into a caller's buffer (Expr::dump makes a string of its own).
#include <cstddef>
#include <string>

namespace sqlkit {

class Expr;

// The tree dump of `node` (Expr::dump) as the inside of a JSON string holds it, written at `at`
// in `buffer` without the dump text in between; `buffer`'s size is room rather than content and
// grows as needed. Returns where the writing ended.
size_t write_nested_dump(std::string& buffer, size_t at, const Expr& node);

}  // namespace sqlkit
