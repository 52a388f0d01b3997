// The "__subq_" tables a query block resolved for itself: those that feed its output columns,
// and those its WHERE and QUALIFY subqueries went into. Tables of other blocks and statements,
// and derived tables of its FROM, are not its subqueries.
#include <string>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"

namespace ostrel::lineage::resolver {

SelectVisitor::QueryBlockGuard::QueryBlockGuard(SelectVisitor& visitor, const sqlkit::Expr& query)
    : visitor_(visitor) {
  visitor_.blocks_.push_back(
      {.query = &query, .first_edge = visitor_.graph().graph().edges.size()});
}

std::vector<LineageNode*> SelectVisitor::own_subquery_outputs(const Scope& scope) const {
  std::vector<LineageNode*> outputs;
  if (blocks_.empty()) return outputs;
  const QueryBlock& block = blocks_.back();
  const std::string& result_table = scope.result_table();
  std::unordered_set<std::string> from_tables;
  for (const TableSource* source : scope.derived_tables()) from_tables.insert(source->fqn);
  std::unordered_set<const LineageNode*> seen;
  auto add = [&](LineageNode* node) {
    if (node->type == NodeType::COLUMN && node->name != "*" && seen.insert(node).second) {
      outputs.push_back(node);
    }
  };

  // Only this block's own edges: those written since it began.
  const auto& edges = graph().graph().edges;
  for (std::size_t i = block.first_edge; i < edges.size(); ++i) {
    const LineageEdge& edge = edges[i];
    if (graph().is_removed(edge)) continue;
    const LineageNode* target = graph().get_node_by_fqn(edge.target_id);
    if (target == nullptr || target->table != result_table) continue;
    LineageNode* source = graph().get_node_by_fqn(edge.source_id);
    if (source == nullptr || !source->table.starts_with("__subq_") ||
        source->table == result_table || from_tables.contains(source->table)) {
      continue;
    }
    add(source);
  }
  for (const std::string& table : block.subquery_tables) {
    for (LineageNode* node : graph().nodes_of_table(table)) add(node);
  }
  return outputs;
}

}  // namespace ostrel::lineage::resolver
