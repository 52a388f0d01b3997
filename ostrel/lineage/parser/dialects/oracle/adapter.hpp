#pragma once
// Oracle: the system's Oracle grammar, with its own parse for SQL*Plus scripts that mix plain
// SQL with PL/SQL units: client directives dropped, "/" batches and semicolon statements read one
// at a time, routine headers apart from their declarations.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class OracleAdapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  OracleAdapter();
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;

  // Client directives dropped and outer-join markers "(+)" removed from the code.
  std::string preprocess_sql(std::string_view sql) const override;

  static std::ptrdiff_t find_word(std::string_view text_upper, std::string_view word);
  static bool is_create_table_prefix(std::string_view text_upper);
  static std::string strip_sqlplus_lines(std::string_view sql);
  static std::vector<std::string> split_slash_batches(std::string_view sql);

  // Statement by statement; the PL/SQL style parser, when there is one, only adds side data.
  NormalizedAST parse_script(std::string_view sql) const override;
};

}  // namespace ostrel::lineage::parser
