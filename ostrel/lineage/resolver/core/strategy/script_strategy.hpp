#pragma once
// The strategy a run of one dialect asks: chosen by the language the dialect reads, so that a
// dialect built on another (its adapter parsing in that one's grammar) reads its names as it does.
#include <string_view>

#include "ostrel/lineage/resolver/core/strategy/registry.hpp"

namespace ostrel::lineage::resolver {

// The strategy filed under the dialect's name or an alias, else the one of the grammar key its
// adapter parses in, else a fallback for the name as given.
StrategyPtr strategy_for_dialect(std::string_view dialect);

}  // namespace ostrel::lineage::resolver
