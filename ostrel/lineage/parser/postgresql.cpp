/*
 * Serves PostgreSQL and openGauss with one adapter, which is called postgres but names
 * custompostgres as its dialect.
 */
#include "ostrel/lineage/parser/postgresql.hpp"

namespace ostrel::lineage::parser {

std::string PostgreSQLAdapter::name() const { return "postgres"; }

std::vector<std::string> PostgreSQLAdapter::aliases() const {
  return {"postgres", "postgresql", "pg", "opengauss"};
}

std::string PostgreSQLAdapter::base_dialect() const { return "custompostgres"; }

}  // namespace ostrel::lineage::parser
