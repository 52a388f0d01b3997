#pragma once
// The edge index: edge key -> edge.
#include "ostrel/lineage/models/graph_elements.hpp"
#include "ostrel/lineage/resolver/core/graph_builder/text_key_index.hpp"

namespace ostrel::lineage::resolver {

using EdgeKeyIndex = TextKeyIndex<LineageEdge>;

}  // namespace ostrel::lineage::resolver
