/*
 * Adapts Doris SQL by taking the ORDER BY out of GROUP_CONCAT calls, working on masked text.
 */
#include "ostrel/lineage/parser/doris.hpp"

#include "ostrel/lineage/parser/_shared/common_rewrites.hpp"
#include "ostrel/lineage/parser/_shared/sql_regions.hpp"

namespace ostrel::lineage::parser {

namespace {

std::string without_order_by(const _shared::GroupConcatParts& parts) {
  // The ordering is simply not written back: GROUP_CONCAT(a ORDER BY b SEPARATOR ',') becomes
  // GROUP_CONCAT(a SEPARATOR ',').
  return "GROUP_CONCAT(" + parts.expression + " SEPARATOR " + parts.separator + ")";
}

}  // namespace

std::string DorisAdapter::name() const { return "doris"; }

std::vector<std::string> DorisAdapter::aliases() const { return {"doris", "apachedoris"}; }

std::string DorisAdapter::_preprocess(std::string_view sql) const {
  // Looked up on the first call and reused by later ones.
  static const _shared::LexicalRules& rules = _shared::LexicalRules::for_dialect("doris");
  return _shared::rewrite_outside_regions(sql, rules, [](std::string_view masked) {
    return _shared::rewrite_group_concat(masked, &without_order_by);
  });
}

}  // namespace ostrel::lineage::parser
