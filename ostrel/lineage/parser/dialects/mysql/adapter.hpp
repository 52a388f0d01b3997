#pragma once
// MySQL, TiDB and MariaDB: the system's MySQL grammar. Client scripts are turned into plain
// statement text first: comment lines go, inline comments are cut and DELIMITER commands are
// carried out.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class MySQLAdapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  MySQLAdapter();
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
  // Drops comment lines and DELIMITER commands, cuts inline comments and writes ";" for a custom
  // terminator at the end of a line. Literals, quoted identifiers and block comments are read as
  // such: a line inside one is never dropped or cut.
  std::string preprocess_sql(std::string_view sql) const override;
  // Unless the text may create a routine, trigger or event (whose body's statements join the
  // CREATE) or hold EXIT or QUIT (split off the statement written after them).
  bool reads_statements_apart(std::string_view text) const override;
};

}  // namespace ostrel::lineage::parser
