#pragma once
// Apache Doris: sqlkit's Doris dialect.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class DorisAdapter : public DialectAdapter {
 public:
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  // Drops the ORDER BY of a GROUP_CONCAT call that names a SEPARATOR.
  std::string preprocess_sql(std::string_view sql) const override;
};

}  // namespace ostrel::lineage::parser
