/*
 * Files sqlkit's MySQL dialect under the key "custommysql" unless that key already has a dialect.
 */
#include "ostrel/lineage/resolver/strategy/mysql.hpp"

#include "ostrel/lineage/resolver/strategy/grammar_stand_in.hpp"
#include "sqlkit/dialects/mysql.hpp"

namespace ostrel::lineage::resolver {

void MySQLStrategy::register_grammar() const {
  register_stand_in_grammar<sqlkit::MySQL>("custommysql");
}

}  // namespace ostrel::lineage::resolver
