/*
 * Names the Dameng adapter and its aliases, and has its SQL parsed under the "oracle" dialect.
 */
#include "ostrel/lineage/parser/dameng.hpp"

namespace ostrel::lineage::parser {

std::string DamengAdapter::name() const { return "dameng"; }

std::vector<std::string> DamengAdapter::aliases() const { return {"dameng", "dm", "dm7", "dm8"}; }

std::string DamengAdapter::base_dialect() const { return "oracle"; }

}  // namespace ostrel::lineage::parser
