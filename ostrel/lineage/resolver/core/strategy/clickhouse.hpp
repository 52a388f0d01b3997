/*
 * Sets ClickHouse apart from the defaults by its grammar name, case-sensitive folding and ARRAY
 * JOIN support; everything else is inherited.
 */
#pragma once
// ClickHouse: case-sensitive names and ARRAY JOIN.
#include "ostrel/lineage/resolver/core/strategy/base.hpp"

namespace ostrel::lineage::resolver {

class ClickHouseStrategy : public DialectStrategy {
 public:
  std::string grammar() const override { return "clickhouse"; }
  CaseFolding case_folding() const override { return CaseFolding::SENSITIVE; }
  bool supports_array_join() const override { return true; }
};

}  // namespace ostrel::lineage::resolver
