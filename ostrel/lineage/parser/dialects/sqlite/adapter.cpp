/*
 * Describes SQLite to the parser layer and prepares its SQL with one rewrite, which leaves alone
 * the regions that SQLite's lexical rules set apart.
 */
#include "ostrel/lineage/parser/dialects/sqlite/adapter.hpp"

#include "ostrel/lineage/parser/preprocess/common_rewrites.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"

namespace ostrel::lineage::parser {
std::string SQLiteAdapter::name() const { return "sqlite"; }

std::vector<std::string> SQLiteAdapter::aliases() const { return {"sqlite", "sqlite3"}; }

std::string SQLiteAdapter::preprocess_sql(std::string_view sql) const {
  // Looked up on the first call only.
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("sqlite");
  return preprocess::settle_outside_regions(sql, rules, &preprocess::replace_into_as_insert);
}

}  // namespace ostrel::lineage::parser
