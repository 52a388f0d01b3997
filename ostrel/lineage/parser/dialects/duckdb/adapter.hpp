#pragma once
// DuckDB: the system's DuckDB grammar (sqlkit's with the PIVOT statement read as a query).
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class DuckDBAdapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  DuckDBAdapter();

  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
  // LIST_AGG(x SEPARATOR 's') as LIST_AGG(x, 's').
  std::string preprocess_sql(std::string_view sql) const override;
};

}  // namespace ostrel::lineage::parser
