#pragma once
// Apache Spark and Databricks: the system's Spark grammar, filed under "spark".
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class SparkAdapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  SparkAdapter();
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
};

}  // namespace ostrel::lineage::parser
