#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/cli/commands.hpp"
#include "ostrel/cli/console.hpp"
#include "ostrel/util/flat_map.hpp"
#include "ostrel/util/key_text_hash.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::cli {
namespace {

std::string two_decimals(double value) {
  char out[64];
  std::snprintf(out, sizeof out, "%.2f", value);
  return out;
}

}  // namespace

void print_table(const lineage::LineageGraph& graph) {
  // The rows are read straight from the graph: a large result is never copied into cells.
  // Confidences mostly repeat from node to node: each is formatted once while it does.
  std::string confidence = two_decimals(1.0);
  std::uint64_t confidence_shown = std::bit_cast<std::uint64_t>(1.0);  // -0.0 is not 0.0 here
  console().print_table(
      StreamedTable{.title = "Nodes (" + std::to_string(graph.nodes.size()) + ")",
                    .columns = {{"name"}, {"type"}, {"fqn"}, {"confidence"}},
                    .rules_between_rows = true,
                    .row_count = graph.nodes.size(),
                    .read_row = [&](std::size_t r, std::vector<std::string_view>& cells) {
                      const lineage::LineageNode& node = graph.nodes[r];
                      if (std::bit_cast<std::uint64_t>(node.confidence) != confidence_shown) {
                        confidence = two_decimals(node.confidence);
                        confidence_shown = std::bit_cast<std::uint64_t>(node.confidence);
                      }
                      cells = {node.name, lineage::to_string(node.type), node.fqn, confidence};
                    }});

  // The later of two nodes with one id wins, as a map filled in order keeps it.
  FlatMap<std::string_view, const lineage::LineageNode*, KeyTextHash> node_map;
  node_map.reserve(graph.nodes.size());
  for (const lineage::LineageNode& node : graph.nodes) node_map.insert_or_assign(node.id, &node);
  auto fqn_of = [&](const std::string& id) -> std::string_view {
    const auto found = node_map.find(id);
    return found == node_map.end() ? std::string_view(id) : std::string_view(found->second->fqn);
  };
  // The table reads every row twice, for the widths and then the text: each end is looked up once.
  std::vector<std::array<std::string_view, 2>> end_fqns;
  end_fqns.reserve(graph.edges.size());
  for (const lineage::LineageEdge& edge : graph.edges) {
    end_fqns.push_back({fqn_of(edge.source_id), fqn_of(edge.target_id)});
  }
  std::string transform;
  console().print_table(StreamedTable{
      .title = "Edges (" + std::to_string(graph.edges.size()) + ")",
      .columns = {{"source_fqn"}, {"target_fqn"}, {"type"}, {"transform_expr"}},
      .rules_between_rows = true,
      .row_count = graph.edges.size(),
      .read_row = [&](std::size_t r, std::vector<std::string_view>& cells) {
        const lineage::LineageEdge& edge = graph.edges[r];
        transform = text::slice(edge.transform_expr, 0, 60);
        cells = {end_fqns[r][0], end_fqns[r][1], lineage::to_string(edge.type), transform};
      }});

  if (graph.warnings.empty()) return;
  console().print("\n[yellow]Warnings ({}):[/yellow]", {std::to_string(graph.warnings.size())});
  for (const lineage::ParseWarning& warning : graph.warnings) {
    console().print("  [{}] {}: {}",
                    {lineage::to_string(warning.severity), warning.code, warning.message});
  }
}

}  // namespace ostrel::cli
