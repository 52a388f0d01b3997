/*
 * Feeds the phase tests: a script is parsed, set-up builds a run state from the tree, and a test
 * may plant nodes and edges straight in the run's graph. Edges are then looked up or counted by
 * exact source and target id. Set-up comes first, since planting needs its run state.
 */
#pragma once
// Runs for the phase tests: a parsed script and a fresh run state over it.
#include <memory>
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"

namespace ostrel::lineage::resolver::testing {

inline parser::NormalizedAST parse_script(std::string_view sql,
                                          std::string_view dialect = "postgres") {
  return parser::get_default_registry()->parse(sql, dialect);
}

// A run state as set-up leaves it for `ast`, without caller metadata.
inline std::unique_ptr<RunState> set_up(const NormalizedAST& ast,
                                        std::optional<CaseFolding> folding = std::nullopt) {
  auto run = std::make_unique<RunState>();
  // Without a folding the dialect's hierarchy decides; a dialect that has none folds to lower
  // case.
  set_up_run(*run, ast, folding, nullptr);
  return run;
}

inline LineageNode& add_test_node(RunState& run, LineageNode fields) {
  return run.graph.add_node(LineageNode::create(std::move(fields)));
}

inline LineageEdge& add_test_edge(RunState& run, LineageEdge fields) {
  return run.graph.add_edge(LineageEdge::create(std::move(fields)));
}

inline const LineageEdge* edge_between(const LineageGraph& graph, std::string_view source,
                                       std::string_view target) {
  for (const LineageEdge& edge : graph.edges) {
    // The first match in graph order wins, whatever its type.
    if (edge.source_id == source && edge.target_id == target) return &edge;
  }
  return nullptr;
}

// Parallel edges count separately, so a test can catch a duplicate that edge_between would hide.
inline int count_edges(const LineageGraph& graph, std::string_view source,
                       std::string_view target) {
  int count = 0;
  for (const LineageEdge& edge : graph.edges) {
    count += edge.source_id == source && edge.target_id == target ? 1 : 0;
  }
  return count;
}

}  // namespace ostrel::lineage::resolver::testing
