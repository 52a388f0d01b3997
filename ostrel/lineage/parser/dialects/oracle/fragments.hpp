#pragma once
// The word tests that decide how an Oracle statement is read.
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::lineage::parser::oracle_text {

// Byte offset of the first occurrence of `word` in `text_upper` that has no letter, digit, "_",
// "$" or "#" on either side, or -1.
std::ptrdiff_t find_word(std::string_view text_upper, std::string_view word);

// Whether upper-case `text_upper` begins CREATE [OR REPLACE|OR ALTER] [GLOBAL TEMPORARY|TEMPORARY]
// TABLE, compared literally.
bool is_create_table_prefix(std::string_view text_upper);

// Whether upper-case `text_upper` begins CREATE [OR REPLACE] [EDITIONABLE|NONEDITIONABLE] followed
// by PROCEDURE, FUNCTION or PACKAGE: a unit whose declarations follow its first IS.
bool is_routine_prefix(std::string_view text_upper);

// Offset just past the first word `word` outside parentheses, literals and comments of `sql`,
// or 0 when there is none. The word is compared case-insensitively.
std::size_t end_of_top_level_word(std::string_view sql, std::string_view word);

}  // namespace ostrel::lineage::parser::oracle_text
