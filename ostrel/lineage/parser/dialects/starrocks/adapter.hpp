/*
 * Declares an adapter that overrides only its name and aliases and inherits the rest from
 * DialectAdapter.
 */
#pragma once
// StarRocks: sqlkit's StarRocks dialect.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class StarRocksAdapter : public DialectAdapter {
 public:
  std::string name() const override;
  std::vector<std::string> aliases() const override;
};

}  // namespace ostrel::lineage::parser
