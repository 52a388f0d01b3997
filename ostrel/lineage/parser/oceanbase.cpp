/*
 * Splits OceanBase into two adapters, one based on the mysql dialect and one on oracle. The short
 * names oceanbase and ob belong to the first; the second answers only to oceanbase_oracle.
 */
#include "ostrel/lineage/parser/oceanbase.hpp"

namespace ostrel::lineage::parser {

std::string OceanBaseMySQLAdapter::name() const { return "oceanbase"; }

std::vector<std::string> OceanBaseMySQLAdapter::aliases() const {
  return {"oceanbase", "ob", "oceanbase_mysql"};
}

std::string OceanBaseMySQLAdapter::base_dialect() const { return "mysql"; }

std::string OceanBaseOracleAdapter::name() const { return "oceanbase_oracle"; }

std::vector<std::string> OceanBaseOracleAdapter::aliases() const { return {"oceanbase_oracle"}; }

std::string OceanBaseOracleAdapter::base_dialect() const { return "oracle"; }

}  // namespace ostrel::lineage::parser
