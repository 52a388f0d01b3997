#pragma once
// The words and lines the statement cutters read tokens by.
#include <string>
#include <string_view>

#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::cutting {

// Whether `word`, upper-cased, is `upper` (an upper-case ASCII word). ASCII words are compared
// without the full case mapping, which only non-ASCII letters need.
bool upper_equals(std::string_view word, std::string_view upper);

// text::strip, quicker on texts whose ends are ASCII.
std::string strip(std::string_view s);

// Whether the token begins a line of `text`: a line feed stands right before it.
bool begins_line(const sqlkit::Token& token, const char* text);

}  // namespace ostrel::lineage::parser::cutting
