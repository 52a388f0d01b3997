#pragma once
// Teradata: sqlkit's Teradata dialect.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class TeradataAdapter : public DialectAdapter {
 public:
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  // SEL as SELECT, INSERT IGNORE as INSERT, GROUP_CONCAT without ORDER BY and SEPARATOR.
  std::string preprocess_sql(std::string_view sql) const override;
};

}  // namespace ostrel::lineage::parser
