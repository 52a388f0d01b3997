/*
 * Lets callers walk a harvest's separate asset lists as one sequence, which total() uses to count
 * them; skipped objects are not counted.
 */
#include "ostrel/ingestion/core/harvest.hpp"

namespace ostrel::ingestion::core {

// The pointers lead into this harvest, so they must not outlive it.
std::vector<const AssetList*> Harvest::collections() const {
  return {&databases,  &schemas,   &tables,      &columns,        &views,    &materialized_views,
          &procedures, &functions, &packages,    &package_bodies, &triggers, &synonyms,
          &sequences,  &indexes,   &constraints, &partitions,     &udts};
}

std::size_t Harvest::total() const {
  std::size_t sum = 0;
  for (const AssetList* list : collections()) sum += list->size();
  return sum;
}

}  // namespace ostrel::ingestion::core
