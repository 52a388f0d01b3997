/*
 * Describes the Sybase adapter by its name and aliases, with tsql as its base dialect.
 */
#include "ostrel/lineage/parser/sybase.hpp"

namespace ostrel::lineage::parser {

std::string SybaseAdapter::name() const { return "sybase"; }

std::vector<std::string> SybaseAdapter::aliases() const { return {"sybase", "ase"}; }

std::string SybaseAdapter::base_dialect() const { return "tsql"; }

}  // namespace ostrel::lineage::parser
