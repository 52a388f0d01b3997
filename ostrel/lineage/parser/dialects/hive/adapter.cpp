/*
 * Names the "hive" dialect and, on construction, puts the system's grammar behind that key, so an
 * adapter must exist before Hive text is parsed.
 */
#include "ostrel/lineage/parser/dialects/hive/adapter.hpp"

#include "ostrel/lineage/parser/dialects/hive/grammar.hpp"

namespace ostrel::lineage::parser {

HiveAdapter::HiveAdapter() { dialects::register_hive_dialect(); }

std::string HiveAdapter::name() const { return "hive"; }

std::vector<std::string> HiveAdapter::aliases() const { return {"hive", "hiveql"}; }

std::string HiveAdapter::base_dialect() const { return "hive"; }

}  // namespace ostrel::lineage::parser
