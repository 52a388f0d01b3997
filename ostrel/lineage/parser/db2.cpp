/*
 * Names the DB2 adapter and registers the project's DB2 dialect on construction, before a caller
 * can ask for base_dialect().
 */
#include "ostrel/lineage/parser/db2.hpp"

#include "ostrel/lineage/parser/dialects/db2.hpp"

namespace ostrel::lineage::parser {

DB2Adapter::DB2Adapter() { dialects::register_db2_dialect(); }

std::string DB2Adapter::name() const { return "db2"; }

std::vector<std::string> DB2Adapter::aliases() const { return {"db2", "ibm db2"}; }

std::string DB2Adapter::base_dialect() const { return "db2"; }

}  // namespace ostrel::lineage::parser
