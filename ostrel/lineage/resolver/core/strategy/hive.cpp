/*
 * Hive's out-of-line answers: one extra built-in name tested ahead of the shared check, and the
 * hook that registers Hive's grammar.
 */
#include "ostrel/lineage/resolver/core/strategy/hive.hpp"

#include "ostrel/lineage/parser/dialects/hive/grammar.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

bool HiveStrategy::is_builtin(std::string_view name) const {
  return text::upper(name) == "GROUPING__ID" || DialectStrategy::is_builtin(name);
}

void HiveStrategy::register_grammar() const { parser::dialects::register_hive_dialect(); }

}  // namespace ostrel::lineage::resolver
