#pragma once
// Small graphs for the store's tests.
#include <string>
#include <vector>

#include "ostrel/lineage/models.hpp"

namespace ostrel::storage::testing {

inline lineage::LineageNode column(const std::string& table, const std::string& name) {
  return lineage::LineageNode::create(
      {.type = lineage::NodeType::COLUMN, .name = name, .table = table, .parent_id = table});
}

// Columns named by their fqns ("t.a"), joined in a chain by DIRECT edges.
inline lineage::LineageGraph chain(const std::string& id, const std::vector<std::string>& fqns) {
  lineage::LineageGraph graph;
  graph.id = id;
  graph.dialect = "postgres";
  graph.sql = "INSERT INTO t SELECT * FROM s";
  for (const auto& fqn : fqns) {
    const auto dot = fqn.rfind('.');
    graph.add_node(column(fqn.substr(0, dot), fqn.substr(dot + 1)));
  }
  for (std::size_t i = 1; i < fqns.size(); ++i) {
    graph.add_edge(lineage::LineageEdge::create({.source_id = fqns[i - 1], .target_id = fqns[i]}));
  }
  return graph;
}

}  // namespace ostrel::storage::testing
