#include "ostrel/lineage/parser/dialects/postgresql/tablespace.hpp"

#include <algorithm>
#include <set>

#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::pg {
namespace {

// Words after which TABLESPACE names an object, a column or an alias, not a storage clause.
const std::set<std::string>& words_before_non_clauses() {
  static const std::set<std::string> kWords = {
      "ALL",    "ALTER",     "AND", "AS",    "BY",   "COMMENT", "CREATE", "DISTINCT", "DROP",
      "ELSE",   "FROM",      "IN",  "IS",    "NOT",  "NULL",    "OF",     "ON",       "OR",
      "SELECT", "RETURNING", "SET", "TABLE", "THEN", "TO",      "WHEN",   "WHERE"};
  return kWords;
}

// Reserved words cannot be an unquoted tablespace name: TABLESPACE before one is a column.
const std::set<std::string>& reserved_words() {
  static const std::set<std::string> kWords = {
      "AND",   "AS",    "BETWEEN", "CROSS",  "ELSE",  "END",   "EXCEPT",    "FETCH", "FOR",
      "FROM",  "FULL",  "GROUP",   "HAVING", "IN",    "INNER", "INTERSECT", "INTO",  "IS",
      "JOIN",  "LEFT",  "LIKE",    "LIMIT",  "NOT",   "NULL",  "OFFSET",    "ON",    "OR",
      "ORDER", "RIGHT", "SELECT",  "THEN",   "UNION", "USING", "WHEN",      "WHERE", "WINDOW"};
  return kWords;
}

bool is_placeholder_lead(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]) == 0xEE && i + 1 < s.size() &&
         static_cast<unsigned char>(s[i + 1]) == 0x80;
}

// The first word of the statement that holds offset `at`, upper-cased; hidden comments and
// white space before it skipped.
std::string statement_keyword(std::string_view masked, std::size_t at) {
  static const Regex word(R"(\w+)");
  std::size_t i = masked.rfind(';', at);
  i = i == std::string_view::npos ? 0 : i + 1;
  while (i < at) {
    if (is_placeholder_lead(masked, i)) {
      i += 3;
    } else if (masked[i] == ' ' || (masked[i] >= '\t' && masked[i] <= '\r')) {
      ++i;
    } else {
      break;
    }
  }
  std::optional<Match> m = word.match(masked, i);
  return m ? text::upper(m->group()) : std::string();
}

// The offset just past the last code before `at`: hidden comments and white space skipped.
std::size_t code_end_before(std::string_view masked, std::size_t at) {
  while (at > 0) {
    if (at >= 3 && is_placeholder_lead(masked, at - 3)) {
      at -= 3;
    } else if (masked[at - 1] == ' ' || (masked[at - 1] >= '\t' && masked[at - 1] <= '\r')) {
      --at;
    } else {
      break;
    }
  }
  return at;
}

bool is_clause(std::string_view masked, const Match& m) {
  static const Regex word_before(R"((\w+)$)");
  const std::size_t start = code_end_before(masked, static_cast<std::size_t>(m.start()));
  if (start == 0 || reserved_words().contains(text::upper(m.group(1)))) return false;
  if (masked[start - 1] == ')') return true;
  const std::size_t from = start > 128 ? start - 128 : 0;
  std::optional<Match> before = word_before.search(masked.substr(from, start - from));
  if (!before) return false;
  const std::string word = text::upper(before->group(1));
  if (word == "INDEX") return true;
  if (words_before_non_clauses().contains(word)) return false;
  return statement_keyword(masked, start) == "CREATE";
}

// Where the clause's text begins: USING INDEX TABLESPACE ts of a key goes whole, so that the
// key reads as one without an index clause (sqlkit takes a bare USING INDEX for the key's index
// method, which a WITH (...) before it leaves unread).
std::size_t clause_start(std::string_view masked, const Match& m) {
  static const Regex using_index(R"(\s+USING\s+INDEX$)", RE_IGNORECASE);
  const std::size_t start = code_end_before(masked, static_cast<std::size_t>(m.start()));
  const std::size_t from = start > 64 ? start - 64 : 0;
  std::optional<Match> found = using_index.search(masked.substr(from, start - from));
  return found ? from + static_cast<std::size_t>(found->start())
               : static_cast<std::size_t>(m.start());
}

std::string drop_in_code(std::string_view masked) {
  static const Regex clause(R"(\s+TABLESPACE\s+(\w+))", RE_IGNORECASE);
  std::string out;
  std::size_t at = 0;
  for (const Match& m : clause.finditer(masked)) {
    if (!is_clause(masked, m)) continue;
    const std::size_t start = std::max(at, clause_start(masked, m));
    out.append(masked.substr(at, start - at));
    at = static_cast<std::size_t>(m.end());
  }
  out.append(masked.substr(at));
  return out;
}

}  // namespace

std::string drop_tablespace_clauses(std::string_view sql) {
  if (!preprocess::may_contain_any(sql, {"tablespace"})) return std::string(sql);
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("postgres");
  return preprocess::rewrite_outside_regions(sql, rules, drop_in_code);
}

}  // namespace ostrel::lineage::parser::pg
