/*
 * Serves both OceanBase modes through dialects that exist already. MySQL mode names sqlkit's mysql
 * dialect and rewrites REPLACE INTO before parsing, while Oracle mode changes only its name and
 * aliases and inherits the rest from OracleAdapter.
 */
#include "ostrel/lineage/parser/dialects/oceanbase/adapter.hpp"

#include "ostrel/lineage/parser/preprocess/common_rewrites.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"

namespace ostrel::lineage::parser {
std::string OceanBaseMySQLAdapter::name() const { return "oceanbase"; }

std::vector<std::string> OceanBaseMySQLAdapter::aliases() const {
  return {"oceanbase", "ob", "oceanbase_mysql"};
}

std::string OceanBaseMySQLAdapter::base_dialect() const { return "mysql"; }

std::string OceanBaseOracleAdapter::name() const { return "oceanbase_oracle"; }

std::vector<std::string> OceanBaseOracleAdapter::aliases() const { return {"oceanbase_oracle"}; }

std::string OceanBaseMySQLAdapter::preprocess_sql(std::string_view sql) const {
  // The MySQL rules are looked up once, on the first call, and the reference is kept for later
  // calls.
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("mysql");
  return preprocess::settle_outside_regions(sql, rules, &preprocess::replace_into_as_insert);
}

}  // namespace ostrel::lineage::parser
