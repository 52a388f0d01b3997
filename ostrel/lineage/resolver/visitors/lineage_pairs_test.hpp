#pragma once
// Whole scripts through the resolver, checked by the "source -> target" flows their graph must
// hold and one it must not: what a user reads off the result, whatever nodes lie between.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::resolver::testing {

struct PairCase {
  std::string dialect;
  std::string sql;
  std::vector<std::string> present;  // "source -> target"
  std::string absent;                // "source -> target", empty when the row has none
};

// "source -> target" for every edge, and for every column a data path leads to: JOIN edges tie
// keys together and carry no data, so paths do not go through them.
inline std::set<std::string> flow_pairs(const LineageGraph& graph) {
  std::map<std::string, std::vector<std::string>> next;
  std::set<std::string> pairs;
  for (const LineageEdge& edge : graph.edges) {
    pairs.insert(edge.source_id + " -> " + edge.target_id);
    if (edge.type != EdgeType::JOIN) next[edge.source_id].push_back(edge.target_id);
  }
  for (const auto& [start, unused] : next) {
    std::set<std::string> seen;
    std::vector<std::string> stack = next[start];
    while (!stack.empty()) {
      std::string current = std::move(stack.back());
      stack.pop_back();
      if (!seen.insert(current).second) continue;
      pairs.insert(start + " -> " + current);
      auto found = next.find(current);
      if (found != next.end())
        stack.insert(stack.end(), found->second.begin(), found->second.end());
    }
  }
  return pairs;
}

// The id of a table written without schema: T-SQL files it in dbo.
inline std::string table_id(const std::string& dialect, const std::string& table) {
  return dialect == "tsql" ? "dbo." + table : table;
}

inline LineageGraph resolve_script(const std::string& dialect, const std::string& sql) {
  return LineageResolver().resolve(parser::get_default_registry()->parse(sql, dialect));
}

// Each pair of `present` flows end to end and none of `absent`; no node has an id of
// `absent_ids`.
inline void expect_flows(const LineageGraph& graph, const std::vector<std::string>& present,
                         const std::vector<std::string>& absent,
                         const std::vector<std::string>& absent_ids) {
  std::set<std::string> pairs = flow_pairs(graph);
  for (const std::string& pair : present) EXPECT_THAT(pairs, ::testing::Contains(pair));
  for (const std::string& pair : absent) {
    EXPECT_THAT(pairs, ::testing::Not(::testing::Contains(pair)));
  }
  std::set<std::string> ids;
  for (const LineageNode& node : graph.nodes) ids.insert(node.id);
  for (const std::string& id : absent_ids) {
    EXPECT_THAT(ids, ::testing::Not(::testing::Contains(id)));
  }
}

// A whole script: the flows it must hold, and the flows and nodes it must not.
struct FormCase {
  std::string dialect;
  std::string sql;
  std::vector<std::string> present;  // "source -> target"
  std::vector<std::string> absent;   // "source -> target"
  std::vector<std::string> absent_nodes;
};

inline void expect_forms(const std::vector<FormCase>& cases) {
  for (const FormCase& row : cases) {
    SCOPED_TRACE(row.dialect + ": " + row.sql);
    expect_flows(resolve_script(row.dialect, row.sql), row.present, row.absent, row.absent_nodes);
  }
}

inline void expect_pairs(const std::vector<PairCase>& cases) {
  for (const PairCase& row : cases) {
    SCOPED_TRACE(row.dialect + ": " + row.sql);
    std::set<std::string> pairs = flow_pairs(resolve_script(row.dialect, row.sql));
    for (const std::string& pair : row.present) EXPECT_THAT(pairs, ::testing::Contains(pair));
    if (!row.absent.empty()) {
      EXPECT_THAT(pairs, ::testing::Not(::testing::Contains(row.absent)));
    }
  }
}

}  // namespace ostrel::lineage::resolver::testing
