#pragma once
// IBM DB2: the system's DB2 grammar.
#include <optional>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class DB2Adapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  DB2Adapter();
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
  // MINUS as EXCEPT; FROM DUAL dropped.
  std::string preprocess_sql(std::string_view sql) const override;
  // CONNECT TO, SPECIAL REGISTER, AUDIT TABLE, VALUES IDENTITY_VAL_LOCAL.
  std::optional<std::string> private_syntax_hint(std::string_view sql) const override;
};

}  // namespace ostrel::lineage::parser
