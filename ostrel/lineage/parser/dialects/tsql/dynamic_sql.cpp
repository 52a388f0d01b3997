#include "ostrel/lineage/parser/dialects/tsql/dynamic_sql.hpp"

#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser::tsql {

std::optional<std::string> dynamic_sql_text(std::string_view statement) {
  // The literal is the whole text: sp_executesql's further arguments are its parameters.
  static const Regex dynamic(
      R"(^\s*EXEC(?:UTE)?\s*(?:\(\s*N?'((?:[^']|'')*)'\s*\)\s*;?\s*$|)"
      R"((?:\[?\w+\]?\.){0,2}\[?sp_executesql\]?\s+N?'((?:[^']|'')*)'\s*(?:[,;]|$)))",
      RE_IGNORECASE | RE_DOTALL);
  if (statement.size() < 5) return std::nullopt;
  std::optional<Match> found = dynamic.search(statement);
  if (!found) return std::nullopt;
  std::string literal = found->group_opt(1).value_or(found->group_opt(2).value_or(""));
  std::string text;
  text.reserve(literal.size());
  for (std::size_t i = 0; i < literal.size(); ++i) {
    text += literal[i];
    if (literal[i] == '\'' && i + 1 < literal.size() && literal[i + 1] == '\'') ++i;
  }
  return text;
}

}  // namespace ostrel::lineage::parser::tsql
