#pragma once
// Dameng (DM7, DM8): Oracle-compatible SQL, read as Oracle's is (its grammar, SQL*Plus batches
// and PL/SQL units) once Dameng's own clauses are rewritten.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/adapter.hpp"

namespace ostrel::lineage::parser {

class DamengAdapter : public OracleAdapter {
 public:
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  // Drops the isolation clauses WITH UR|CS|RS|RR and LOCK IN SHARE MODE, and reads a
  // materialized view as a view without its materialization options.
  std::string preprocess_sql(std::string_view sql) const override;

  // Oracle's parse of the text so rewritten: it cuts and cleans the text itself.
  NormalizedAST parse_script(std::string_view sql) const override;
};

}  // namespace ostrel::lineage::parser
