/*
 * Describes SAP HANA by its own name, its aliases and the base dialect name "saphana";
 * constructing the adapter calls register_saphana_dialect() before any of these can be asked for.
 */
#include "ostrel/lineage/parser/saphana.hpp"

#include "ostrel/lineage/parser/dialects/saphana.hpp"

namespace ostrel::lineage::parser {

SAPHanaAdapter::SAPHanaAdapter() { dialects::register_saphana_dialect(); }

std::string SAPHanaAdapter::name() const { return "hana"; }

std::vector<std::string> SAPHanaAdapter::aliases() const { return {"hana", "saphana", "sap hana"}; }

std::string SAPHanaAdapter::base_dialect() const { return "saphana"; }

}  // namespace ostrel::lineage::parser
