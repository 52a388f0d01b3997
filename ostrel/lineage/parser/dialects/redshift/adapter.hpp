#pragma once
// Amazon Redshift: sqlkit's Redshift dialect.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class RedshiftAdapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  RedshiftAdapter();
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
  // An UNLOAD at the start of the text becomes the query it unloads; APPROXIMATE goes from
  // PERCENTILE_CONT, PERCENTILE_DISC and COUNT calls; ALTER TABLE t APPEND FROM s becomes the
  // INSERT INTO t SELECT * FROM s it amounts to.
  std::string preprocess_sql(std::string_view sql) const override;
};

}  // namespace ostrel::lineage::parser
