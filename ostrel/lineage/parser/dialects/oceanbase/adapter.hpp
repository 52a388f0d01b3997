#pragma once
// OceanBase in its two compatibility modes: sqlkit's MySQL dialect, and the Oracle adapter's
// reading.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"
#include "ostrel/lineage/parser/dialects/oracle/adapter.hpp"

namespace ostrel::lineage::parser {

class OceanBaseMySQLAdapter : public DialectAdapter {
 public:
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
  // REPLACE INTO as INSERT INTO.
  std::string preprocess_sql(std::string_view sql) const override;
};

// Oracle mode reads as Oracle does: its grammar, SQL*Plus batches and PL/SQL units.
class OceanBaseOracleAdapter : public OracleAdapter {
 public:
  std::string name() const override;
  std::vector<std::string> aliases() const override;
};

}  // namespace ostrel::lineage::parser
