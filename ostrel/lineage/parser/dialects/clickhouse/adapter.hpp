#pragma once
// ClickHouse: the system's ClickHouse grammar (sqlkit's with the ALTER TABLE mutations and
// MODIFY COLUMN), no rewrite.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class ClickHouseAdapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  ClickHouseAdapter();

  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
};

}  // namespace ostrel::lineage::parser
