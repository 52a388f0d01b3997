#pragma once
// The adapter units compiled into the system: one per engine family, each with the adapter
// classes it defines. Units are never loaded from disk; a unit that is not built is reported as
// failing to load.
#include <memory>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

using AdapterFactory = std::shared_ptr<const DialectAdapter> (*)();

template <class Adapter>
std::shared_ptr<const DialectAdapter> make_adapter() {
  return std::make_shared<const Adapter>();
}

// The adapter classes of the built unit `name` in definition order; null when no such unit is
// built.
const std::vector<AdapterFactory>* find_adapter_unit(std::string_view name);

}  // namespace ostrel::lineage::parser
