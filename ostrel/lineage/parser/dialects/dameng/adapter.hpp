#pragma once
// Dameng (DM7, DM8): Oracle-compatible SQL read by sqlkit's Oracle dialect.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class DamengAdapter : public DialectAdapter {
 public:
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
  // Drops the isolation clauses WITH UR|CS|RS|RR and LOCK IN SHARE MODE, and reads a
  // materialized view as a view without its materialization options.
  std::string preprocess_sql(std::string_view sql) const override;
};

}  // namespace ostrel::lineage::parser
