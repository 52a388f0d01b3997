#pragma once
// The one road from a resolved lineage graph to the analysis result that the command line prints
// and the analysis routes answer: which nodes a reader sees, and their wire records.
#include <array>
#include <cstdint>
#include <vector>

#include "ostrel/lineage/exporters/analysis_result.hpp"
#include "ostrel/lineage/models.hpp"

namespace ostrel::lineage::exporters {

// Shown even without a parent: containers that give columns their context.
inline constexpr std::array<ostrel::lineage::NodeType, 15> VISIBLE_CONTAINERS{
    ostrel::lineage::NodeType::CTE,        ostrel::lineage::NodeType::SUBQUERY,
    ostrel::lineage::NodeType::VIEW,       ostrel::lineage::NodeType::MATERIALIZED_VIEW,
    ostrel::lineage::NodeType::TEMP_TABLE, ostrel::lineage::NodeType::CURSOR,
    ostrel::lineage::NodeType::PROCEDURE,  ostrel::lineage::NodeType::FUNCTION,
    ostrel::lineage::NodeType::PACKAGE,    ostrel::lineage::NodeType::FILE,
    ostrel::lineage::NodeType::BLOCK,      ostrel::lineage::NodeType::VARIABLE,
    ostrel::lineage::NodeType::PARAMETER,  ostrel::lineage::NodeType::EVENT,
    ostrel::lineage::NodeType::SEQUENCE,
};

// Hidden when they name themselves as their parent; the only containers a column brings back.
inline constexpr std::array<ostrel::lineage::NodeType, 2> SELF_REF_CONTAINERS{
    ostrel::lineage::NodeType::TABLE, ostrel::lineage::NodeType::VARIABLE};

// Reads the graph only. Shown: nodes with a parent, literals, the containers above, the ends of
// TRIGGER and RENAME edges; then the containers of shown columns and the non-column neighbours
// that edges join to shown nodes. Edges are kept when both their ends are shown.
AnalyzeResponse build_analyze_response(const ostrel::lineage::LineageGraph& graph);

// What the result of a graph shows, named by position in the graph's lists (nodes in the order
// shown, edges in list order), and the rest of the result: for writing the result's text
// straight from the graph, which must outlive this.
struct ShownGraph {
  const ostrel::lineage::LineageGraph* graph = nullptr;
  std::vector<std::uint32_t> nodes;
  std::vector<std::uint32_t> edges;
  AnalyzeResponse rest;  // without nodes and edges
};
struct ShownGraphOptions {
  // Threads that look up the ends of the edges.
  unsigned threads = 1;
};
ShownGraph shown_graph(const ostrel::lineage::LineageGraph& graph,
                       const ShownGraphOptions& options = {});

// Threads for the work on a large result: as many as asked, no more than the machine has and at
// most eight.
unsigned result_threads(unsigned asked);

// Every field of the node under its wire name.
NodeOut node_out(const ostrel::lineage::LineageNode& node);

}  // namespace ostrel::lineage::exporters
