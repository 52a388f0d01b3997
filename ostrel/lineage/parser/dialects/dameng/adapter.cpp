#include "ostrel/lineage/parser/dialects/dameng/adapter.hpp"

#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser {
namespace {

std::string dameng_rewrites(std::string_view masked) {
  // A CTE named like an isolation level (WITH rr AS ...) is no isolation clause.
  static const Regex isolation(R"(\bWITH\s+(UR|CS|RS|RR)\b(?!\s*(?:AS\b|\()))", RE_IGNORECASE);
  static const Regex share_lock(R"(\bLOCK\s+IN\s+SHARE\s+MODE\b)", RE_IGNORECASE);
  // The options between a materialized view's name and its query, within its own statement.
  static const Regex materialized_with_options(
      R"(\bCREATE\s+MATERIALIZED\s+VIEW(\s+[^\s;]+)[^;]*?(AS\s+SELECT))",
      RE_IGNORECASE | RE_DOTALL);
  static const Regex materialized(R"(\bCREATE\s+MATERIALIZED\s+VIEW\b)", RE_IGNORECASE);
  std::string text = share_lock.sub("", isolation.sub("", masked));
  text = materialized_with_options.sub("CREATE VIEW\\1 \\2", text);
  return materialized.sub("CREATE VIEW", text);
}

}  // namespace

std::string DamengAdapter::name() const { return "dameng"; }

std::vector<std::string> DamengAdapter::aliases() const { return {"dameng", "dm", "dm7", "dm8"}; }

std::string DamengAdapter::preprocess_sql(std::string_view sql) const {
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("oracle");
  return preprocess::settle_outside_regions(sql, rules, &dameng_rewrites);
}

NormalizedAST DamengAdapter::parse_script(std::string_view sql) const {
  NormalizedAST record = OracleAdapter::parse_script(preprocess_sql(sql));
  record.raw_sql = std::string(sql);
  return record;
}

}  // namespace ostrel::lineage::parser
