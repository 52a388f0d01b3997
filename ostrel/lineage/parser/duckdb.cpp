/*
 * Gives the DuckDB adapter its name, which is also its only alias.
 */
#include "ostrel/lineage/parser/duckdb.hpp"

namespace ostrel::lineage::parser {

std::string DuckDBAdapter::name() const { return "duckdb"; }

std::vector<std::string> DuckDBAdapter::aliases() const { return {"duckdb"}; }

}  // namespace ostrel::lineage::parser
