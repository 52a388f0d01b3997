#pragma once
// Reachability along a graph's edges, for tests that check lineage through routine bodies, where
// the intermediate nodes (cursors, variables, staging tables) are not the point.
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/models.hpp"

namespace ostrel::lineage::resolver::testing {

// Whether `to` is reachable from `from` along edges.
inline bool has_path(const LineageGraph& graph, const std::string& from, const std::string& to) {
  std::set<std::string> seen{from};
  std::vector<std::string> pending{from};
  while (!pending.empty()) {
    std::string at = pending.back();
    pending.pop_back();
    for (const LineageEdge& edge : graph.edges) {
      if (edge.source_id != at || !seen.insert(edge.target_id).second) continue;
      if (edge.target_id == to) return true;
      pending.push_back(edge.target_id);
    }
  }
  return false;
}

}  // namespace ostrel::lineage::resolver::testing
