#pragma once
// The one road from a resolved lineage graph to the analysis result that the command line prints
// and the analysis routes answer: which nodes a reader sees, and their wire records.
#include <array>

#include "ostrel/lineage/models.hpp"
#include "ostrel/server/api/schemas/analysis.hpp"

namespace ostrel::server::api::routers::analyze {

// Shown even without a parent: containers that give columns their context.
inline constexpr std::array<lineage::NodeType, 15> _VISIBLE_CONTAINERS{
    lineage::NodeType::CTE,        lineage::NodeType::SUBQUERY,
    lineage::NodeType::VIEW,       lineage::NodeType::MATERIALIZED_VIEW,
    lineage::NodeType::TEMP_TABLE, lineage::NodeType::CURSOR,
    lineage::NodeType::PROCEDURE,  lineage::NodeType::FUNCTION,
    lineage::NodeType::PACKAGE,    lineage::NodeType::FILE,
    lineage::NodeType::BLOCK,      lineage::NodeType::VARIABLE,
    lineage::NodeType::PARAMETER,  lineage::NodeType::EVENT,
    lineage::NodeType::SEQUENCE,
};

// Hidden when they name themselves as their parent; the only containers a column brings back.
inline constexpr std::array<lineage::NodeType, 2> _SELF_REF_CONTAINERS{lineage::NodeType::TABLE,
                                                                       lineage::NodeType::VARIABLE};

// Reads the graph only. Shown: nodes with a parent, literals, the containers above, the ends of
// TRIGGER and RENAME edges; then the containers of shown columns and the non-column neighbours
// that edges join to shown nodes. Edges are kept when both their ends are shown.
schemas::AnalyzeResponse build_analyze_response(const lineage::LineageGraph& graph);

// Every field of the node under its wire name.
schemas::NodeOut node_out(const lineage::LineageNode& node);

}  // namespace ostrel::server::api::routers::analyze
