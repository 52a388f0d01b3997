/*
 * Rewrites Informix SQL into more common forms, and reports when a text uses the engine's own
 * syntax. The constructor registers the Informix dialect, _preprocess passes the text outside
 * protected regions to informix_rewrites, and _private_syntax_hint looks for some of the same
 * patterns without changing the text.
 */
#include "ostrel/lineage/parser/informix.hpp"

#include "ostrel/lineage/parser/_shared/common_rewrites.hpp"
#include "ostrel/lineage/parser/_shared/sql_regions.hpp"
#include "ostrel/lineage/parser/dialects/informix.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser {
namespace {

std::string informix_rewrites(std::string_view masked) {
  // Group 1 keeps everything up to SKIP, so SELECT FIRST 10 SKIP 5 a becomes SELECT FIRST 10 a.
  static const Regex first_skip(R"((\bSELECT\s+FIRST\s+\d+\s+)SKIP\s+\d+\s+)", RE_IGNORECASE);
  // The target of INTO TEMP t is an ordinary table t.
  static const Regex into_temp(std::string(kInformixIntoTemp), RE_IGNORECASE);
  // The inner substitution runs first, and each later rewrite works on the result of the one
  // before.
  std::string text = into_temp.sub("INTO ", first_skip.sub("\\1", masked));
  return _shared::drop_from_dual(_shared::minus_as_except(text));
}

}  // namespace

InformixAdapter::InformixAdapter() { dialects::register_informix_dialect(); }

std::string InformixAdapter::name() const { return "informix"; }

std::vector<std::string> InformixAdapter::aliases() const { return {"informix", "ibm informix"}; }

std::string InformixAdapter::base_dialect() const { return "informix"; }

std::string InformixAdapter::_preprocess(std::string_view sql) const {
  static const _shared::LexicalRules& rules = _shared::LexicalRules::for_dialect("informix");
  return _shared::settle_outside_regions(sql, rules, &informix_rewrites);
}

std::optional<std::string> InformixAdapter::_private_syntax_hint(std::string_view sql) const {
  // MATCHES raises the hint too, though informix_rewrites leaves it as written.
  static const Regex private_syntax(
      R"(\bSELECT\s+FIRST\s+\d+\s+SKIP\b|)" + std::string(kInformixIntoTemp) + R"(|\bMATCHES\b)",
      RE_IGNORECASE);
  if (!private_syntax.search(sql)) return std::nullopt;
  return "SQL contains Informix-specific syntax (FIRST N SKIP M, INTO TEMP); lineage coverage may "
         "be incomplete.";
}

}  // namespace ostrel::lineage::parser
