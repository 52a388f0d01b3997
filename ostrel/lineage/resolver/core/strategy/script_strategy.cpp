/*
 * Tries the dialect's own name or alias, then its adapter's base dialect, and only then a
 * fallback. The first two steps use find(), whose null result lets the search go on.
 */
#include "ostrel/lineage/resolver/core/strategy/script_strategy.hpp"

#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

StrategyPtr strategy_for_dialect(std::string_view dialect) {
  if (StrategyPtr own = StrategyRegistry::find(dialect)) return own;
  const std::shared_ptr<const parser::DialectRegistry> adapters = parser::get_default_registry();
  if (adapters->has_key(text::lower(dialect))) {
    if (StrategyPtr borrowed = StrategyRegistry::find(adapters->get(dialect)->base_dialect())) {
      return borrowed;
    }
  }
  return StrategyRegistry::get(dialect);
}

}  // namespace ostrel::lineage::resolver
