#pragma once
// The building blocks every resolution run stands on, in the order the resolver's layers use
// them (kept apart so that include sorting keeps that order).
#include "ostrel/lineage/resolver/core/scope.hpp"

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"

#include "ostrel/lineage/resolver/core/bridge_builder.hpp"

#include "ostrel/lineage/resolver/core/resolved_node.hpp"

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
