/*
 * Rewrites Doris SQL as text before it is parsed: each GROUP_CONCAT call handed to the callback is
 * written anew from its parts, working on the masked text that settle_outside_regions supplies.
 */
#include "ostrel/lineage/parser/dialects/doris/adapter.hpp"

#include "ostrel/lineage/parser/preprocess/common_rewrites.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"

namespace ostrel::lineage::parser {
namespace {

std::string without_order_by(const preprocess::GroupConcatParts& parts) {
  // Only two parts are written back, so GROUP_CONCAT(a ORDER BY b SEPARATOR ',') becomes
  // GROUP_CONCAT(a SEPARATOR ',').
  return "GROUP_CONCAT(" + parts.expression + " SEPARATOR " + parts.separator + ")";
}

}  // namespace

std::string DorisAdapter::name() const { return "doris"; }

std::vector<std::string> DorisAdapter::aliases() const { return {"doris", "apachedoris"}; }

std::string DorisAdapter::preprocess_sql(std::string_view sql) const {
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("doris");
  return preprocess::settle_outside_regions(sql, rules, [](std::string_view masked) {
    return preprocess::rewrite_group_concat(masked, &without_order_by);
  });
}

}  // namespace ostrel::lineage::parser
