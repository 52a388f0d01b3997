#pragma once
// Oracle with PL/SQL: upper-case folding, pseudo-columns, DUAL, CONNECT BY, BULK COLLECT and
// ":" placeholders.
#include "ostrel/lineage/resolver/core/strategy/base.hpp"

namespace ostrel::lineage::resolver {

class OracleStrategy : public DialectStrategy {
 public:
  // System date, time and time-zone functions, which read no column.
  static const std::set<std::string, std::less<>>& NO_SOURCE_FUNCS();

  std::string grammar() const override { return "customoracle"; }
  CaseFolding case_folding() const override { return CaseFolding::UPPER; }
  bool is_builtin(std::string_view name) const override;
  bool is_no_source_function(std::string_view func_name) const override;
  bool is_virtual_table(std::string_view table_name) const override;
  bool supports_hierarchical_query() const override { return true; }
  bool supports_bulk_collect() const override { return true; }
  // LISTAGG concatenates strings: a transform, not an arithmetic aggregation.
  std::optional<EdgeType> classify_aggregate(std::string_view func_name) const override;
  std::string param_naming_convention() const override { return ":"; }
  RoutineLanguage routine_language() const override { return RoutineLanguage::PLSQL; }

 protected:
  void register_grammar() const override;
};

}  // namespace ostrel::lineage::resolver
