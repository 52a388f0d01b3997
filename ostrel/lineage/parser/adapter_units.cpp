#include "ostrel/lineage/parser/adapter_units.hpp"

#include <map>
#include <string>

namespace ostrel::lineage::parser {

const std::vector<AdapterFactory>* find_adapter_unit(std::string_view name) {
  // Each engine family's unit joins this table, e.g. {"clickhouse", {&make_adapter<...>}}.
  static const std::map<std::string, std::vector<AdapterFactory>, std::less<>> kUnits = {};
  auto it = kUnits.find(name);
  return it == kUnits.end() ? nullptr : &it->second;
}

}  // namespace ostrel::lineage::parser
