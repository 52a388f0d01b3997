#pragma once
// Oracle: the system's Oracle grammar.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class OracleAdapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  OracleAdapter();
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
};

}  // namespace ostrel::lineage::parser
