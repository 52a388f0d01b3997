#pragma once
// GaussDB: PostgreSQL-based with Oracle compatibility (CONNECT BY, BULK COLLECT), its own
// pseudo-columns, and NTH_VALUE read as a transform.
#include "ostrel/lineage/resolver/core/strategy/base.hpp"

namespace ostrel::lineage::resolver {

class GaussDBStrategy : public DialectStrategy {
 public:
  std::string grammar() const override { return "customgaussdb"; }
  CaseFolding case_folding() const override { return CaseFolding::INSENSITIVE; }
  bool is_builtin(std::string_view name) const override;
  bool supports_hierarchical_query() const override { return true; }
  bool supports_bulk_collect() const override { return true; }
  std::optional<EdgeType> classify_aggregate(std::string_view func_name) const override;
  // NTH_VALUE is among the shared window aggregates, which decide before `classify_aggregate`.
  std::optional<EdgeType> classify_window_function(std::string_view func_name) const override;
  std::string param_naming_convention() const override { return "$"; }

 protected:
  void register_grammar() const override;
};

}  // namespace ostrel::lineage::resolver
