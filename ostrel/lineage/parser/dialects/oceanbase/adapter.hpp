#pragma once
// OceanBase in its two compatibility modes: sqlkit's MySQL and Oracle dialects.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class OceanBaseMySQLAdapter : public DialectAdapter {
 public:
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
  // REPLACE INTO as INSERT INTO.
  std::string preprocess_sql(std::string_view sql) const override;
};

class OceanBaseOracleAdapter : public DialectAdapter {
 public:
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
};

}  // namespace ostrel::lineage::parser
