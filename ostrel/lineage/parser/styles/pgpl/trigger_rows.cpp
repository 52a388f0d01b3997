// The rows a trigger function reads: NEW and OLD are rows of the table its trigger fires on.
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/lineage/parser/styles/pgpl/procedures.hpp"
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

std::map<std::string, std::string> read_trigger_tables(std::string_view sql) {
  std::map<std::string, std::string> tables;
  std::set<std::string> ambiguous;
  if (!preprocess::may_contain_any_word(sql, {"trigger"})) return tables;
  auto add = [&](const std::string& function, const std::string& table) {
    auto [slot, added] = tables.emplace(function, table);
    if (!added && text::lower(slot->second) != text::lower(table)) ambiguous.insert(function);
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
  for (const std::string& function : ambiguous) tables.erase(function);
  return tables;
}

std::string substitute_trigger_rows(std::string_view body, std::string_view table) {
  return row_field_re().sub(std::string(table) + R"(.\1)", body);
}

}  // namespace ostrel::lineage::parser::styles::pgpl
