/*
 * Identifies the SQLite dialect and prepares its SQL by passing the text, the sqlite lexical rules
 * and one rewrite, replace_into_as_insert, to rewrite_outside_regions.
 */
#include "ostrel/lineage/parser/sqlite.hpp"

#include "ostrel/lineage/parser/_shared/common_rewrites.hpp"
#include "ostrel/lineage/parser/_shared/sql_regions.hpp"

namespace ostrel::lineage::parser {
std::string SQLiteAdapter::name() const { return "sqlite"; }

std::vector<std::string> SQLiteAdapter::aliases() const { return {"sqlite", "sqlite3"}; }

std::string SQLiteAdapter::_preprocess(std::string_view sql) const {
  // Looked up on the first call; later calls reuse the reference.
  static const _shared::LexicalRules& rules = _shared::LexicalRules::for_dialect("sqlite");
  return _shared::rewrite_outside_regions(sql, rules, &_shared::replace_into_as_insert);
}

}  // namespace ostrel::lineage::parser
