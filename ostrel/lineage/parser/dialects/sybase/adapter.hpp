#pragma once
// Sybase ASE: read as T-SQL is (GO batches, statements, routine bodies into trees, the system's
// T-SQL grammar), with the ASE clauses it cannot read taken out first and a hint where such
// syntax limits the lineage.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/tsql/adapter.hpp"

namespace ostrel::lineage::parser {

class SybaseAdapter : public TSQLAdapter {
 public:
  std::string name() const override;
  std::vector<std::string> aliases() const override;

  // Drops SET ROWCOUNT n, HOLDLOCK/NOHOLDLOCK and COMPUTE clauses, turns INSERT IGNORE into
  // INSERT and GROUP_CONCAT(x ORDER BY ... SEPARATOR 's') into GROUP_CONCAT(x); literals,
  // quoted identifiers and comments stay as they are.
  std::string preprocess_sql(std::string_view sql) const override;
  std::optional<std::string> private_syntax_hint(std::string_view sql) const override;

  // T-SQL's parse, then the hint.
  NormalizedAST parse_script(std::string_view sql) const override;
};

}  // namespace ostrel::lineage::parser
