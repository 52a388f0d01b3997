/*
 * Rewrites SEL, INSERT IGNORE and GROUP_CONCAT calls in Teradata text by pattern, without parsing
 * it. The adapter passes the rewrite as a callback, together with the dialect's lexical rules, to
 * the shared region helper. The patterns and the rules reference are function statics, set up on
 * the first call and reused after it.
 */
#include "ostrel/lineage/parser/dialects/teradata/adapter.hpp"

#include "ostrel/lineage/parser/preprocess/common_rewrites.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser {
namespace {

// Keeps the expression alone: `GROUP_CONCAT(a ORDER BY b SEPARATOR ',')` gives `GROUP_CONCAT(a)`.
std::string expression_only(const preprocess::GroupConcatParts& parts) {
  return "GROUP_CONCAT(" + parts.expression + ")";
}

std::string teradata_rewrites(std::string_view masked) {
  // SEL as the keyword only: a column or alias named sel (t.sel, sel = 1, AS sel FROM,
  // FROM t sel WHERE) stays.
  static const Regex sel(
      R"((?<![.\w])SEL\b(?!\s*(?:[,.);=]|$)|\s+(?:FROM|WHERE|GROUP|ORDER|HAVING|QUALIFY|JOIN|)"
      R"(INNER|LEFT|RIGHT|FULL|CROSS|ON|UNION|EXCEPT|INTERSECT|MINUS)\b))",
      RE_IGNORECASE);
  // One substitution turns `INSERT IGNORE IGNORE` into `INSERT IGNORE`, which matches again.
  static const Regex insert_ignore(R"(\bINSERT\s+IGNORE\b)", RE_IGNORECASE);
  std::string text = insert_ignore.sub("INSERT", sel.sub("SELECT", masked));
  return preprocess::rewrite_group_concat(text, &expression_only);
}

}  // namespace

std::string TeradataAdapter::name() const { return "teradata"; }

std::vector<std::string> TeradataAdapter::aliases() const { return {"teradata", "td"}; }

std::string TeradataAdapter::preprocess_sql(std::string_view sql) const {
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("teradata");
  return preprocess::settle_outside_regions(sql, rules, &teradata_rewrites);
}

}  // namespace ostrel::lineage::parser
