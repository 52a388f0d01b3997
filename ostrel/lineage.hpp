#pragma once
// The lineage engine's public face: the data model and the resolver that turns a parsed script
// into a lineage graph.
#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/resolver/run/resolver.hpp"
