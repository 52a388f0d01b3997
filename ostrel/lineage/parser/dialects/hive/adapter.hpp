#pragma once
// Apache Hive: the system's Hive grammar, filed under "hive".
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class HiveAdapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  HiveAdapter();
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
};

}  // namespace ostrel::lineage::parser
