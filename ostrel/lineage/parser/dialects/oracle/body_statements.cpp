/*
 * Matches a whole statement, in any letter case, against one pattern per function and rebuilds the
 * captured part as text to parse; a statement that does not fit gives nullopt.
 */
#include "ostrel/lineage/parser/dialects/oracle/body_statements.hpp"

#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::oracle_text {

std::optional<std::string> execute_immediate_sql(std::string_view statement) {
  static const Regex re(R"(^\s*EXECUTE\s+IMMEDIATE\s+'((?:[^']|'')*)'\s*(?:USING\b.*)?$)",
                        RE_IGNORECASE | RE_DOTALL);
  const auto m = re.match(statement);
  if (!m) return std::nullopt;
  // Doubled quotes become single before parsing: 'DELETE FROM t WHERE a = ''x'';' gives DELETE
  // FROM t WHERE a = 'x'.
  std::string sql = text::strip(text::replace(m->group(1), "''", "'"));
  sql = text::strip(text::rstrip(sql, ";"));
  if (sql.empty()) return std::nullopt;
  return sql;
}

std::optional<std::string> open_for_cursor(std::string_view statement) {
  // The query must follow FOR directly; a string or variable there does not match.
  static const Regex re(R"(^\s*OPEN\s+(\w+)\s+FOR\s+((?:SELECT|WITH)\b.*)$)",
                        RE_IGNORECASE | RE_DOTALL);
  const auto m = re.match(statement);
  if (!m) return std::nullopt;
  return "CURSOR " + m->group(1) + " IS " + text::strip(m->group(2));
}

std::optional<std::string> returned_expression(std::string_view statement) {
  static const Regex re(R"(^\s*RETURN(?:\s+(.*))?$)", RE_IGNORECASE | RE_DOTALL);
  const auto m = re.match(statement);
  if (!m) return std::nullopt;
  return text::strip(m->group(1));
}

}  // namespace ostrel::lineage::parser::oracle_text
