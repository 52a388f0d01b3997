#pragma once
// SQL Server: the system's T-SQL grammar.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class TSQLAdapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  TSQLAdapter();
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
};

}  // namespace ostrel::lineage::parser
