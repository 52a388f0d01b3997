#pragma once
// SAP HANA: the system's SAP HANA grammar.
#include <optional>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

class SAPHanaAdapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  SAPHanaAdapter();
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
  // APPLY_FILTER(...) as 1=1; MINUS as EXCEPT; FROM DUAL dropped.
  std::string preprocess_sql(std::string_view sql) const override;
  // SERIES_GENERATE, APPLY_FILTER.
  std::optional<std::string> private_syntax_hint(std::string_view sql) const override;
};

}  // namespace ostrel::lineage::parser
