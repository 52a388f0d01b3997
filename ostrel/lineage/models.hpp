#pragma once
// The lineage data model: enumerations and identifier folding, graph nodes, edges and relations,
// the graph with its warnings and explorer tree, and the table metadata registry.
#include "ostrel/lineage/models/enums.hpp"
#include "ostrel/lineage/models/graph.hpp"
#include "ostrel/lineage/models/graph_elements.hpp"
#include "ostrel/lineage/models/table_metadata.hpp"
