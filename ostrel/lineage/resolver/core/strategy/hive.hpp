#pragma once
// Hive: GROUPING__ID is a pseudo-column, LATERAL VIEW is resolved.
#include "ostrel/lineage/resolver/core/strategy/base.hpp"

namespace ostrel::lineage::resolver {

class HiveStrategy : public DialectStrategy {
 public:
  std::string grammar() const override { return "hive"; }
  CaseFolding case_folding() const override { return CaseFolding::INSENSITIVE; }
  bool is_builtin(std::string_view name) const override;
  bool supports_lateral_view() const override { return true; }

 protected:
  void register_grammar() const override;
};

}  // namespace ostrel::lineage::resolver
