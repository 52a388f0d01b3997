#pragma once
// Text helpers of the PostgreSQL grammar for the pieces of statements it cuts out and parses
// again (dynamic queries, argument lists, search paths).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::lineage::parser::dialects::postgresql {

// `sql` with each positional parameter $n (1 <= n <= values.size()) replaced by values[n-1].
// Parameters are whole tokens: $1 never touches $10, and nothing inside quotes or dollar quotes
// changes.
std::string substitute_positional_parameters(std::string_view sql,
                                             const std::vector<std::string>& values);

// `text` without every single and double quote at either end.
std::string strip_quote_characters(std::string_view text);

// The position of the parenthesis that closes the one at `open`, skipping quoted text; npos when
// it is never closed.
std::size_t matching_parenthesis(std::string_view text, std::size_t open);

// `text` split at each `separator` outside quotes and parentheses.
std::vector<std::string> split_top_level(std::string_view text, char separator);

// A JSON array of strings: ", " between elements, non-ASCII as lower-case \u escapes.
std::string json_string_array(const std::vector<std::string>& items);

}  // namespace ostrel::lineage::parser::dialects::postgresql
