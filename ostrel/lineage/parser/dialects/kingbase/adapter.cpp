/*
 * Supplies the Kingbase names and sends parsing to the postgres dialect, overriding nothing else
 * of the adapter.
 */
#include "ostrel/lineage/parser/dialects/kingbase/adapter.hpp"

namespace ostrel::lineage::parser {

std::string KingbaseAdapter::name() const { return "kingbase"; }

std::vector<std::string> KingbaseAdapter::aliases() const {
  return {"kingbase", "kingbasees", "kes"};
}

std::string KingbaseAdapter::base_dialect() const { return "postgres"; }

}  // namespace ostrel::lineage::parser
