/*
 * Rewrites DB2 SQL before it is parsed, names the grammar to parse it with, and flags statements
 * whose lineage may be partial. The constructor registers that grammar, so the name base_dialect()
 * returns can be resolved by the time an adapter exists.
 */
#include "ostrel/lineage/parser/dialects/db2/adapter.hpp"

#include "ostrel/lineage/parser/dialects/db2/grammar.hpp"
#include "ostrel/lineage/parser/preprocess/common_rewrites.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser {
DB2Adapter::DB2Adapter() { dialects::register_db2_dialect(); }

std::string DB2Adapter::name() const { return "db2"; }

std::vector<std::string> DB2Adapter::aliases() const { return {"db2", "ibm db2"}; }

std::string DB2Adapter::base_dialect() const { return "db2"; }

std::string DB2Adapter::preprocess_sql(std::string_view sql) const {
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("db2");
  // The rewrites are nested: MINUS is replaced first, and FROM DUAL is dropped from that result.
  return preprocess::settle_outside_regions(sql, rules, [](std::string_view masked) {
    return preprocess::drop_from_dual(preprocess::minus_as_except(masked));
  });
}

std::optional<std::string> DB2Adapter::private_syntax_hint(std::string_view sql) const {
  // One phrase is enough. Words may be separated by any whitespace, and the closing \b keeps
  // CONNECT TOKEN from matching CONNECT TO.
  static const Regex private_syntax(
      R"(\bCONNECT\s+TO\b|\bSPECIAL\s+REGISTER\b|\bAUDIT\s+TABLE\b|\bVALUES\s+IDENTITY_VAL_LOCAL\b)",
      RE_IGNORECASE);
  if (!private_syntax.search(sql)) return std::nullopt;
  return "SQL contains DB2-specific syntax (CONNECT TO, SPECIAL REGISTER, etc.); lineage coverage "
         "may be incomplete. Consider reviewing manually.";
}

}  // namespace ostrel::lineage::parser
