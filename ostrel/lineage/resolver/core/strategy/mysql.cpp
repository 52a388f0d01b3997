/*
 * Supplies the hook through which the MySQL strategy registers its dialect with the parser.
 */
#include "ostrel/lineage/resolver/core/strategy/mysql.hpp"

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"

namespace ostrel::lineage::resolver {

void MySQLStrategy::register_grammar() const { parser::dialects::register_mysql_dialect(); }

}  // namespace ostrel::lineage::resolver
