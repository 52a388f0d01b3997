// The rows a trigger function reads: NEW and OLD are rows of the table its trigger fires on.
#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace {

// CREATE TRIGGER name ... ON table ... EXECUTE FUNCTION|PROCEDURE fn(, within one statement.
const Regex& trigger_re() {
  static const Regex re(
      R"(\bCREATE\s+(?:OR\s+REPLACE\s+)?(?:CONSTRAINT\s+)?TRIGGER\s+[^;]*?\bON\s+([\w$."]+)[^;]*?\bEXECUTE\s+(?:FUNCTION|PROCEDURE)\s+([\w$."]+)\s*\()",
      RE_IGNORECASE | RE_DOTALL);
  return re;
}

const Regex& row_field_re() {
  static const Regex re(R"(\b(?:NEW|OLD)\.(\w+)\b)", RE_IGNORECASE);
  return re;
}

std::string unquoted(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c != '"') out += c;
  }
  return out;
}

}  // namespace

TriggerTables read_trigger_tables(std::string_view sql) {
  TriggerTables tables;
  if (!preprocess::may_contain_any_word(sql, {"trigger"})) return tables;
  auto add = [&](const std::string& function, const std::string& table) {
    std::vector<std::string>& fired_on = tables[function];
    for (const std::string& known : fired_on) {
      if (text::lower(known) == text::lower(table)) return;
    }
    fired_on.push_back(table);
  };
  for (const Match& m : trigger_re().finditer(sql)) {
    const std::string function = text::lower(unquoted(m.group(2)));
    const std::string table = unquoted(m.group(1));
    add(function, table);
    // Also under its bare name, for a function created without its schema.
    if (const std::size_t dot = function.rfind('.'); dot != std::string::npos) {
      add(function.substr(dot + 1), table);
    }
  }
  return tables;
}

std::string substitute_trigger_rows(std::string_view body, std::string_view table) {
  const std::string name(table);
  // NEW.col := expr, a statement of its own, sets the column of the row being written.
  static const Regex assignment(
      R"((^|;|\bTHEN\b|\bELSE\b|\bBEGIN\b|\bLOOP\b)(\s*)NEW\.(\w+)\s*:?=\s*([^;]*);)",
      RE_IGNORECASE);
  std::string out = assignment.sub(R"(\1\2UPDATE )" + name + R"( SET \3 = \4;)", body);
  // SELECT ..., NEW.* reads the row's columns; a query without FROM reads them from the table.
  static const Regex whole_row_query(R"(\bSELECT\b[^;]*?\b(?:NEW|OLD)\.\*[^;]*)",
                                     RE_IGNORECASE | RE_DOTALL);
  static const Regex whole_row(R"(\b(?:NEW|OLD)\.\*)", RE_IGNORECASE);
  static const Regex from_word(R"(\bFROM\b)", RE_IGNORECASE);
  out = whole_row_query.sub(
      [&](const Match& m) {
        std::string query = whole_row.sub(name + ".*", m.group(0));
        if (!from_word.search(query)) query = text::rstrip(query) + " FROM " + name;
        return query;
      },
      out);
  return row_field_re().sub(name + R"(.\1)", out);
}

}  // namespace ostrel::lineage::parser::styles::pgpl
