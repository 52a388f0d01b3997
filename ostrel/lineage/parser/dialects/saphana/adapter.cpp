/*
 * Prepares SAP HANA SQL for the grammar registered as "saphana", which the adapter's constructor
 * puts in place. The text is rewritten before parsing, and a separate check on the SQL yields a
 * hint when it uses syntax that may leave lineage incomplete. The adapter calls itself "hana", so
 * its base dialect has to be named separately.
 */
#include "ostrel/lineage/parser/dialects/saphana/adapter.hpp"

#include "ostrel/lineage/parser/dialects/saphana/grammar.hpp"
#include "ostrel/lineage/parser/preprocess/common_rewrites.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser {
namespace {

std::string hana_rewrites(std::string_view masked) {
  // The call gives way to a condition true for every row, so WHERE APPLY_FILTER(t, :f) stays a
  // complete WHERE 1=1.
  static const Regex apply_filter(R"(\bAPPLY_FILTER\s*\([^)]*\))", RE_IGNORECASE);
  std::string text = apply_filter.sub("1=1", masked);
  return preprocess::drop_from_dual(preprocess::minus_as_except(text));
}

}  // namespace

SAPHanaAdapter::SAPHanaAdapter() { dialects::register_saphana_dialect(); }

std::string SAPHanaAdapter::name() const { return "hana"; }

std::vector<std::string> SAPHanaAdapter::aliases() const { return {"hana", "saphana", "sap hana"}; }

std::string SAPHanaAdapter::base_dialect() const { return "saphana"; }

std::string SAPHanaAdapter::preprocess_sql(std::string_view sql) const {
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("saphana");
  return preprocess::settle_outside_regions(sql, rules, &hana_rewrites);
}

std::optional<std::string> SAPHanaAdapter::private_syntax_hint(std::string_view sql) const {
  // SERIES_GENERATE has no closing word boundary, so longer names such as SERIES_GENERATE_INTEGER
  // match too.
  static const Regex private_syntax(R"(\bSERIES_GENERATE|\bAPPLY_FILTER\b)", RE_IGNORECASE);
  if (!private_syntax.search(sql)) return std::nullopt;
  return "SQL contains SAP HANA-specific syntax (SERIES_GENERATE, APPLY_FILTER); lineage coverage "
         "may be incomplete.";
}

}  // namespace ostrel::lineage::parser
