#pragma once
// Rewrites that several engine families share. Each works on text whose literals, quoted
// identifiers and comments are hidden (MaskedText), so none of them reaches into those.
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::lineage::parser::preprocess {

// REPLACE INTO -> INSERT INTO; SQLite's INSERT OR REPLACE INTO is left as it is.
std::string replace_into_as_insert(std::string_view masked);

// MINUS -> EXCEPT, as a whole word.
std::string minus_as_except(std::string_view masked);

// FROM DUAL deleted; the white space around it stays.
std::string drop_from_dual(std::string_view masked);

// The parts of GROUP_CONCAT arguments that hold an ORDER BY and then a SEPARATOR literal.
struct GroupConcatParts {
  std::string expression;  // everything before ORDER BY
  std::string separator;   // the literal with its quotes
};
std::optional<GroupConcatParts> group_concat_parts(std::string_view arguments);

// Each GROUP_CONCAT call with ORDER BY and SEPARATOR replaced by `rebuild` of its parts.
std::string rewrite_group_concat(std::string_view masked,
                                 std::string (*rebuild)(const GroupConcatParts& parts));

}  // namespace ostrel::lineage::parser::preprocess
