#pragma once
// SQL Server: the system's T-SQL grammar, fed one statement at a time. Scripts are cut into GO
// batches and each batch into statements before parsing, since the grammar would read the
// statements after a CREATE PROC as part of its body.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class TSQLAdapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  TSQLAdapter();
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;

  // Drops the lines that hold nothing but SET NOCOUNT ON|OFF and blanks out the table hints
  // the grammar cannot read (`t (NOLOCK)`, `INSERT INTO t WITH (TABLOCK)`); lines and hints
  // inside literals and comments stay.
  std::string preprocess_sql(std::string_view sql) const override;

  // The statements of one batch, cut at semicolons outside BEGIN ... END; a routine keeps the
  // pieces that follow it up to the next CREATE. Throws sqlkit::TokenError for unreadable text.
  static std::vector<std::string> split_batch_by_semicolons(std::string_view batch);

  // GO batches, then statements, each parsed on its own; unreadable statements become warnings.
  NormalizedAST parse_script(std::string_view sql) const override;
};

}  // namespace ostrel::lineage::parser
