#pragma once
// ClickHouse: sqlkit's ClickHouse dialect, no rewrite.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class ClickHouseAdapter : public DialectAdapter {
 public:
  std::string name() const override;
  std::vector<std::string> aliases() const override;
};

}  // namespace ostrel::lineage::parser
