#pragma once
// Edges of a run with the texts the join and filter clauses put on them.
#include <optional>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver::testing {

// "source -> target TYPE [transform] (condition) kind=join_kind", the parts present only when
// the edge has them; only edges of `type` when one is given.
inline std::vector<std::string> clause_edges(const StatementRun& run,
                                             std::optional<EdgeType> type = std::nullopt) {
  std::vector<std::string> out;
  for (const LineageEdge& edge : run.lineage.edges) {
    if (run.graph.is_removed(edge) || (type && edge.type != *type)) continue;
    std::string line =
        edge.source_id + " -> " + edge.target_id + " " + std::string(to_string(edge.type));
    if (!edge.transform_expr.empty()) line += " [" + edge.transform_expr + "]";
    if (edge.condition && !edge.condition->empty()) line += " (" + *edge.condition + ")";
    if (edge.metadata.is_object() && edge.metadata.contains("join_kind")) {
      line += " kind=" + edge.metadata["join_kind"].get<std::string>();
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace ostrel::lineage::resolver::testing
