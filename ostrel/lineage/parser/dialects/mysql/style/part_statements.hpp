#pragma once
// Text tests of the per-part statement extraction, shared with the body walk.
#include <string>
#include <string_view>

namespace ostrel::lineage::parser::styles::mysql {

// The trimmed text without its leading "--", "#" and "/* */" comments.
std::string without_leading_comments(std::string_view trimmed);
// Whether upper-case `probe` begins with the word `keyword` (a non-word character or the end
// after it).
bool starts_with_word(std::string_view probe, std::string_view keyword);
// FETCH, OPEN, CLOSE, PREPARE, EXECUTE, CALL and DEALLOCATE: handed to the grammar as written.
bool is_passed_on_as_text(std::string_view probe);

}  // namespace ostrel::lineage::parser::styles::mysql
