#include <cstdio>
#include <string>
#include <unordered_map>

#include "ostrel/cli/commands.hpp"
#include "ostrel/cli/console.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::cli {
namespace {

std::string two_decimals(double value) {
  char out[64];
  std::snprintf(out, sizeof out, "%.2f", value);
  return out;
}

}  // namespace

void _print_table(const lineage::LineageGraph& graph) {
  Table nodes{.title = "Nodes (" + std::to_string(graph.nodes.size()) + ")",
              .columns = {{"name"}, {"type"}, {"fqn"}, {"confidence"}},
              .rules_between_rows = true};
  for (const lineage::LineageNode& node : graph.nodes) {
    nodes.rows.push_back({node.name, std::string(lineage::to_string(node.type)), node.fqn,
                          two_decimals(node.confidence)});
  }
  console().print_table(nodes);

  Table edges{.title = "Edges (" + std::to_string(graph.edges.size()) + ")",
              .columns = {{"source_fqn"}, {"target_fqn"}, {"type"}, {"transform_expr"}},
              .rules_between_rows = true};
  // The later of two nodes with one id wins, as a map filled in order keeps it.
  std::unordered_map<std::string_view, const lineage::LineageNode*> node_map;
  for (const lineage::LineageNode& node : graph.nodes) node_map[node.id] = &node;
  auto fqn_of = [&](const std::string& id) {
    const auto found = node_map.find(id);
    return found == node_map.end() ? id : found->second->fqn;
  };
  for (const lineage::LineageEdge& edge : graph.edges) {
    edges.rows.push_back({fqn_of(edge.source_id), fqn_of(edge.target_id),
                          std::string(lineage::to_string(edge.type)),
                          text::slice(edge.transform_expr, 0, 60)});
  }
  console().print_table(edges);

  if (graph.warnings.empty()) return;
  console().print("\n[yellow]Warnings ({}):[/yellow]", {std::to_string(graph.warnings.size())});
  for (const lineage::ParseWarning& warning : graph.warnings) {
    console().print("  [{}] {}: {}",
                    {lineage::to_string(warning.severity), warning.code, warning.message});
  }
}

}  // namespace ostrel::cli
