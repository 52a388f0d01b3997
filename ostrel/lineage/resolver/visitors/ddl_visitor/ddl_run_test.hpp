#pragma once
// Reading back what a script's DDL wrote: nodes by fqn, relations and column names of a table.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver::testing {

// The node of `fqn`; throws, failing the test, when there is none.
inline const LineageNode& node_of(const StatementRun& run, const std::string& fqn) {
  const LineageNode* node = run.graph.get_node_by_fqn(fqn);
  if (node == nullptr) throw std::runtime_error("no node " + fqn);
  return *node;
}

// "source -> target" per relation, with " (name)" for a named constraint.
inline std::vector<std::string> relations(const StatementRun& run) {
  std::vector<std::string> out;
  for (const Relation& relation : run.lineage.relations) {
    std::string line = relation.source_id + " -> " + relation.target_id;
    if (relation.metadata.contains("constraint_name")) {
      line += " (" + relation.metadata.at("constraint_name").get<std::string>() + ")";
    }
    out.push_back(line);
  }
  return out;
}

// Names of the live COLUMN nodes of a table, in graph order.
inline std::vector<std::string> column_names(const StatementRun& run, const std::string& table) {
  std::vector<std::string> names;
  for (const LineageNode* node : run.graph.nodes_of_table(table)) {
    if (node->type == NodeType::COLUMN) names.push_back(node->name);
  }
  return names;
}

}  // namespace ostrel::lineage::resolver::testing
