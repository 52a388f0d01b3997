/*
 * Ties the names oracle and oracledb to the customoracle dialect, and registers the Oracle grammar
 * as soon as an adapter is constructed.
 */
#include "ostrel/lineage/parser/oracle.hpp"

#include "ostrel/lineage/parser/dialects/oracle/oracle.hpp"

namespace ostrel::lineage::parser {

OracleAdapter::OracleAdapter() { dialects::register_oracle_dialect(); }

std::string OracleAdapter::name() const { return "oracle"; }

std::vector<std::string> OracleAdapter::aliases() const { return {"oracle", "oracledb"}; }

std::string OracleAdapter::base_dialect() const { return "customoracle"; }

}  // namespace ostrel::lineage::parser
