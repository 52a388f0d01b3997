#pragma once
// T-SQL (SQL Server, Azure SQL, Sybase): "@" variables and placeholders, "#" temporary tables,
// CROSS APPLY.
#include "ostrel/lineage/resolver/core/strategy/base.hpp"

namespace ostrel::lineage::resolver {

class TSQLStrategy : public DialectStrategy {
 public:
  std::string grammar() const override { return "customtsql"; }
  // Identifier case follows the server's collation.
  CaseFolding case_folding() const override { return CaseFolding::INSENSITIVE; }
  std::string variable_prefix() const override { return "@"; }
  std::string temp_table_prefix() const override { return "#"; }
  bool supports_cross_apply() const override { return true; }
  // STRING_AGG stays an aggregation whatever the shared set holds.
  std::optional<EdgeType> classify_aggregate(std::string_view func_name) const override;
  std::string param_naming_convention() const override { return "@"; }
  RoutineLanguage routine_language() const override { return RoutineLanguage::TSQL; }

 protected:
  void register_grammar() const override;
};

}  // namespace ostrel::lineage::resolver
