// The tables a script creates: a routine's variable or parameter typed by one holds its row.
#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

// Matches CREATE TABLE by regex over the raw text, without parsing. Names are stored lower-cased
// and without double quotes, so a lookup must fold its name the same way.
std::set<std::string> read_created_tables(std::string_view sql) {
  std::set<std::string> tables;
  if (!preprocess::may_contain_any_word(sql, {"table"})) return tables;
  static const Regex create_table(
      R"(\bCREATE\s+(?:(?:GLOBAL|LOCAL)\s+)?(?:(?:TEMP|TEMPORARY|UNLOGGED)\s+)?TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?((?:"[^"]+"|[\w$]+)(?:\.(?:"[^"]+"|[\w$]+))?))",
      RE_IGNORECASE);
  for (const Match& m : create_table.finditer(sql)) {
    std::string name;
    for (char c : m.group(1)) {
      if (c != '"') name += c;
    }
    name = text::lower(name);
    tables.insert(name);
    // A qualified name is filed twice: Sales."Orders" gives both sales.orders and orders, so a
    // reference with or without the schema finds it.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) {
      tables.insert(name.substr(dot + 1));
    }
  }
  return tables;
}

}  // namespace ostrel::lineage::parser::styles::pgpl
