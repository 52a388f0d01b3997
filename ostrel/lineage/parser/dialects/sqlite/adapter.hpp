#pragma once
// SQLite: sqlkit's SQLite dialect.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class SQLiteAdapter : public DialectAdapter {
 public:
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  // REPLACE INTO as INSERT INTO; INSERT OR REPLACE INTO stays.
  std::string preprocess_sql(std::string_view sql) const override;
};

}  // namespace ostrel::lineage::parser
