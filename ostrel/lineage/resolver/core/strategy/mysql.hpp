#pragma once
// MySQL. User variables (@x) are not treated as variable references.
#include "ostrel/lineage/resolver/core/strategy/base.hpp"

namespace ostrel::lineage::resolver {

class MySQLStrategy : public DialectStrategy {
 public:
  std::string grammar() const override { return "custommysql"; }
  // Identifier case follows the operating system and the collation.
  CaseFolding case_folding() const override { return CaseFolding::INSENSITIVE; }
  RoutineLanguage routine_language() const override { return RoutineLanguage::SQL_PSM; }

 protected:
  void register_grammar() const override;
};

}  // namespace ostrel::lineage::resolver
