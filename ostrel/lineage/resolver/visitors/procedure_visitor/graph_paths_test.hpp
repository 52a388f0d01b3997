#pragma once
// Reachability along a graph's edges, for tests that check lineage through routine bodies, where
// the intermediate nodes (cursors, variables, staging tables) are not the point.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// The graph's edges as "source -> target TYPE" lines.
inline std::vector<std::string> edge_lines(const LineageGraph& graph) {
  std::vector<std::string> lines;
  for (const LineageEdge& edge : graph.edges) {
    lines.push_back(edge.source_id + " -> " + edge.target_id + " " +
                    std::string(to_string(edge.type)));
  }
  return lines;
}

// "a => b": b is reachable from a; anything else is one of `lines` (see edge_lines).
inline bool holds(const LineageGraph& graph, const std::vector<std::string>& lines,
                  const std::string& fact) {
  if (std::size_t arrow = fact.find(" => "); arrow != std::string::npos) {
    return has_path(graph, fact.substr(0, arrow), fact.substr(arrow + 4));
  }
  return std::find(lines.begin(), lines.end(), fact) != lines.end();
}

// Every fact of `present` holds and none of `absent`.
inline void expect_facts(const LineageGraph& graph, const std::vector<std::string>& present,
                         const std::vector<std::string>& absent) {
  const std::vector<std::string> lines = edge_lines(graph);
  for (const std::string& fact : present) {
    EXPECT_TRUE(holds(graph, lines, fact)) << fact << "\nedges:\n"
                                           << ::testing::PrintToString(lines);
  }
  for (const std::string& fact : absent) EXPECT_FALSE(holds(graph, lines, fact)) << fact;
}

// A reading of valid code gives none of the warnings that cost a statement its lineage.
inline void expect_no_parse_warnings(const std::vector<ParseWarning>& warnings) {
  for (const ParseWarning& warning : warnings) {
    for (const char* code : {"PARSE_ERROR", "PARSE_FAILED", "BATCH_PARSE_ERROR", "STMT_SKIPPED"}) {
      EXPECT_NE(warning.code, code) << warning.message << "\n" << warning.sql_fragment;
    }
  }
}

}  // namespace ostrel::lineage::resolver::testing
