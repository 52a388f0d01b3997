/*
 * Turns Informix SQL into text that the registered grammar can parse. The constructor registers
 * that grammar, and preprocess_sql passes informix_rewrites to the region helper as the rewrite to
 * apply. The hint is found separately, by searching the SQL it is given, and changes nothing.
 */
#include "ostrel/lineage/parser/dialects/informix/adapter.hpp"

#include "ostrel/lineage/parser/dialects/informix/grammar.hpp"
#include "ostrel/lineage/parser/preprocess/common_rewrites.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser {
namespace {

std::string informix_rewrites(std::string_view masked) {
  static const Regex first_skip(R"((\bSELECT\s+FIRST\s+\d+\s+)SKIP\s+\d+\s+)", RE_IGNORECASE);
  // The target of INTO TEMP t is an ordinary table t.
  static const Regex into_temp(std::string(kInformixIntoTemp), RE_IGNORECASE);
  // SELECT FIRST 10 SKIP 5 a FROM t INTO TEMP x becomes SELECT FIRST 10 a FROM t INTO x.
  std::string text = into_temp.sub("INTO ", first_skip.sub("\\1", masked));
  return preprocess::drop_from_dual(preprocess::minus_as_except(text));
}

}  // namespace

InformixAdapter::InformixAdapter() { dialects::register_informix_dialect(); }

std::string InformixAdapter::name() const { return "informix"; }

std::vector<std::string> InformixAdapter::aliases() const { return {"informix", "ibm informix"}; }

std::string InformixAdapter::base_dialect() const { return "informix"; }

std::string InformixAdapter::preprocess_sql(std::string_view sql) const {
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("informix");
  return preprocess::settle_outside_regions(sql, rules, &informix_rewrites);
}

std::optional<std::string> InformixAdapter::private_syntax_hint(std::string_view sql) const {
  // Built on the same INTO TEMP pattern as the rewrite, so both recognise the same form.
  static const Regex private_syntax(
      R"(\bSELECT\s+FIRST\s+\d+\s+SKIP\b|)" + std::string(kInformixIntoTemp) + R"(|\bMATCHES\b)",
      RE_IGNORECASE);
  if (!private_syntax.search(sql)) return std::nullopt;
  return "SQL contains Informix-specific syntax (FIRST N SKIP M, INTO TEMP); lineage coverage may "
         "be incomplete.";
}

}  // namespace ostrel::lineage::parser
