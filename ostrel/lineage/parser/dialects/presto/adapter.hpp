#pragma once
// Presto and Trino: one core syntax, two sqlkit dialects of their own names.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class PrestoAdapter : public DialectAdapter {
 public:
  std::string name() const override;
  std::vector<std::string> aliases() const override;
};

class TrinoAdapter : public DialectAdapter {
 public:
  TrinoAdapter();
  std::string name() const override;
  std::vector<std::string> aliases() const override;
};

}  // namespace ostrel::lineage::parser
