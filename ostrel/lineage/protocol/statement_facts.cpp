/*
 * Finds the facts placed over a statement's start offset by binary search.
 */
#include "ostrel/lineage/protocol/statement_facts.hpp"

#include <algorithm>

namespace ostrel::lineage::protocol {

bool StatementFacts::empty() const { return *this == StatementFacts{}; }

const StatementFacts* facts_at(const std::vector<PlacedFacts>& placed, std::int64_t start) {
  if (start < 0) return nullptr;
  const auto at = static_cast<std::size_t>(start);
  // Finds the first range beginning after the offset; the one before it is the sole candidate.
  // With [0, 10) and [20, 30), 20 picks the second, while 15 picks the first and fails its end
  // check.
  auto after = std::upper_bound(
      placed.begin(), placed.end(), at,
      [](std::size_t offset, const PlacedFacts& range) { return offset < range.begin; });
  if (after == placed.begin()) return nullptr;
  const PlacedFacts& range = *std::prev(after);
  return at < range.end ? &range.facts : nullptr;
}

}  // namespace ostrel::lineage::protocol
