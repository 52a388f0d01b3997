/*
 * Supplies small rewrites that bring engine-specific SQL closer to common forms. Keyword changes
 * are single regex substitutions, while GROUP_CONCAT goes through rewrite_calls, because its
 * arguments may contain nested parentheses that the regex for its name cannot balance.
 */
#include "ostrel/lineage/parser/preprocess/common_rewrites.hpp"

#include "ostrel/lineage/parser/preprocess/call_rewrite.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser::preprocess {

std::string replace_into_as_insert(std::string_view masked) {
  static const Regex replace_into(R"((\bOR\s+)?\bREPLACE\s+INTO\b)", RE_IGNORECASE);
  // Group 1 starts at -1 when there is no OR before REPLACE; otherwise the matched text is put
  // back, so INSERT OR REPLACE INTO survives.
  return replace_into.sub(
      [](const Match& m) { return m.start(1) >= 0 ? m.group() : std::string("INSERT INTO"); },
      masked);
}

std::string minus_as_except(std::string_view masked) {
  static const Regex minus(R"(\bMINUS\b)", RE_IGNORECASE);
  return minus.sub("EXCEPT", masked);
}

std::string drop_from_dual(std::string_view masked) {
  static const Regex from_dual(R"(\bFROM\s+DUAL\b)", RE_IGNORECASE);
  return from_dual.sub("", masked);
}

std::optional<GroupConcatParts> group_concat_parts(std::string_view arguments) {
  // The lazy first group ends at the first ORDER BY, and the full match requires the literal to
  // come last. For a ORDER BY b SEPARATOR ',' the parts are a and ',', while arguments lacking
  // either clause give nothing.
  static const Regex parts(R"((.*?)\s+ORDER\s+BY\s+.*?\s+SEPARATOR\s+('.*?'|".*?")\s*)",
                           RE_IGNORECASE | RE_DOTALL);
  std::optional<Match> m = parts.fullmatch(arguments);
  if (!m) return std::nullopt;
  return GroupConcatParts{.expression = m->group(1), .separator = m->group(2)};
}

std::string rewrite_group_concat(std::string_view masked,
                                 std::string (*rebuild)(const GroupConcatParts& parts)) {
  static const Regex name_open(R"(\bGROUP_CONCAT\s*\()", RE_IGNORECASE);
  return rewrite_calls(masked, name_open,
                       [rebuild](std::string_view arguments) -> std::optional<std::string> {
                         std::optional<GroupConcatParts> parts = group_concat_parts(arguments);
                         // Returning nothing makes rewrite_calls keep the call.
                         if (!parts) return std::nullopt;
                         return rebuild(*parts);
                       });
}

}  // namespace ostrel::lineage::parser::preprocess
