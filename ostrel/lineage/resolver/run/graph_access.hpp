#pragma once
// Nodes the run's own phases append straight to the graph, beside the builder's: one lookup by
// fqn over both, so that no phase scans the node list.
#include <string>
#include <string_view>

#include "ostrel/lineage/resolver/run/run_state.hpp"

namespace ostrel::lineage::resolver {

// Validates and appends the node, filing it by fqn when the fqn is new.
inline LineageNode& append_node(RunState& run, LineageNode fields) {
  LineageNode& node = run.graph.add_node(LineageNode::create(std::move(fields)));
  run.appended_by_fqn.try_emplace(node.fqn, &node);
  return node;
}

// A live node of that fqn: the builder's, else the first one a phase appended.
inline LineageNode* find_node(const RunState& run, std::string_view fqn) {
  if (LineageNode* node = run.builder.get_node_by_fqn(fqn)) return node;
  auto found = run.appended_by_fqn.find(fqn);
  if (found == run.appended_by_fqn.end() || run.builder.is_removed(*found->second)) return nullptr;
  return found->second;
}

inline LineageEdge& append_edge(RunState& run, LineageEdge fields) {
  return run.graph.add_edge(LineageEdge::create(std::move(fields)));
}

}  // namespace ostrel::lineage::resolver
