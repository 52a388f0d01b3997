#pragma once
// The GO batches of a T-SQL script.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::lineage::parser::tsql {

// The texts between GO lines (GO alone on its line, with an optional repeat count, semicolon or
// comment), each without its GO line; the whole script when that leaves fewer than two.
std::vector<std::string> go_batches(std::string_view sql);

// False only when `sql` holds no GO word, so that no line of it separates batches.
bool may_hold_go_lines(std::string_view sql);

}  // namespace ostrel::lineage::parser::tsql
