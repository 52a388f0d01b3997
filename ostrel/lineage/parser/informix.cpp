#include "ostrel/lineage/parser/informix.hpp"

#include "ostrel/lineage/parser/dialects/informix.hpp"

namespace ostrel::lineage::parser {

InformixAdapter::InformixAdapter() { dialects::register_informix_dialect(); }

std::string InformixAdapter::name() const { return "informix"; }

std::vector<std::string> InformixAdapter::aliases() const { return {"informix", "ibm informix"}; }

std::string InformixAdapter::base_dialect() const { return "informix"; }

}  // namespace ostrel::lineage::parser
