/*
 * Serves MySQL, TiDB and MariaDB with one adapter, which names custommysql as its dialect.
 */
#include "ostrel/lineage/parser/mysql.hpp"

namespace ostrel::lineage::parser {

std::string MySQLAdapter::name() const { return "mysql"; }

std::vector<std::string> MySQLAdapter::aliases() const { return {"mysql", "tidb", "mariadb"}; }

std::string MySQLAdapter::base_dialect() const { return "custommysql"; }

}  // namespace ostrel::lineage::parser
