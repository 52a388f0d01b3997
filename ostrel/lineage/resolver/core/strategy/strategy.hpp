#pragma once
// What the resolver uses of the dialect strategies: the interface and the registry.
#include "ostrel/lineage/resolver/core/strategy/base.hpp"
#include "ostrel/lineage/resolver/core/strategy/registry.hpp"
