#pragma once
// IBM Informix: the system's Informix grammar.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser {

// Where Informix's INTO TEMP names the temporary table that follows (INTO TEMP t, not the schema
// of INTO temp.t nor a table named temp), up to that name.
inline constexpr std::string_view kInformixIntoTemp =
    R"(\bINTO\s+TEMP\s+(?!(?:SELECT|VALUES|WITH|DEFAULT|SET)\b)(?=[^\s.(),;]))";

class InformixAdapter : public DialectAdapter {
 public:
  // Registers the grammar behind base_dialect() before the first parse.
  InformixAdapter();
  std::string name() const override;
  std::vector<std::string> aliases() const override;
  std::string base_dialect() const override;
  // FIRST n SKIP m loses its SKIP; INTO TEMP t as INTO t; MINUS as EXCEPT; FROM DUAL dropped.
  std::string preprocess_sql(std::string_view sql) const override;
  // FIRST n SKIP, INTO TEMP, MATCHES.
  std::optional<std::string> private_syntax_hint(std::string_view sql) const override;
};

}  // namespace ostrel::lineage::parser
