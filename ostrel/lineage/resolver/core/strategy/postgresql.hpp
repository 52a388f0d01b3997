#pragma once
// PostgreSQL with PL/pgSQL, on the parser's own "postgres" dialect: lower-case folding,
// RETURNING and "$" placeholders.
#include "ostrel/lineage/resolver/core/strategy/base.hpp"

namespace ostrel::lineage::resolver {

class PostgreSQLStrategy : public DialectStrategy {
 public:
  std::string grammar() const override { return "postgres"; }
  CaseFolding case_folding() const override { return CaseFolding::LOWER; }
  std::string variable_prefix() const override { return ""; }
  bool is_builtin(std::string_view name) const override;
  bool supports_returning() const override { return true; }
  std::string param_naming_convention() const override { return "$"; }
  RoutineLanguage routine_language() const override { return RoutineLanguage::PLPGSQL; }
  // The grammar the PostgreSQL adapter parses in.
  std::vector<std::string> aliases() const override { return {"custompostgres"}; }
};

}  // namespace ostrel::lineage::resolver
