/*
 * Sets up the SQL Server adapter: constructing it registers the T-SQL dialect, and its methods
 * give the name, aliases and base dialect.
 */
#include "ostrel/lineage/parser/tsql.hpp"

#include "ostrel/lineage/parser/dialects/tsql/tsql.hpp"

namespace ostrel::lineage::parser {

TSQLAdapter::TSQLAdapter() { dialects::register_tsql_dialect(); }

std::string TSQLAdapter::name() const { return "tsql"; }

std::vector<std::string> TSQLAdapter::aliases() const {
  return {"tsql", "sqlserver", "mssql", "sql server"};
}

std::string TSQLAdapter::base_dialect() const { return "customtsql"; }

}  // namespace ostrel::lineage::parser
