/*
 * Adds PostgreSQL's current date and time names to the shared built-ins, matching them in any
 * letter case through an upper-case set.
 */
#include "ostrel/lineage/resolver/core/strategy/postgresql.hpp"

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

bool PostgreSQLStrategy::is_builtin(std::string_view name) const {
  static const std::set<std::string, std::less<>> pg_builtins = {
      "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "LOCALTIME", "LOCALTIMESTAMP"};
  return pg_builtins.contains(text::upper(name)) || DialectStrategy::is_builtin(name);
}

}  // namespace ostrel::lineage::resolver
