/*
 * Supplies the Teradata adapter's name and its two aliases, teradata and td.
 */
#include "ostrel/lineage/parser/teradata.hpp"

namespace ostrel::lineage::parser {

std::string TeradataAdapter::name() const { return "teradata"; }

std::vector<std::string> TeradataAdapter::aliases() const { return {"teradata", "td"}; }

}  // namespace ostrel::lineage::parser
