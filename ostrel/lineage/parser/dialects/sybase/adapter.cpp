#include "ostrel/lineage/parser/dialects/sybase/adapter.hpp"

#include "ostrel/lineage/parser/preprocess/common_rewrites.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser {
namespace {

// One aggregate call of a COMPUTE clause; its arguments may hold one level of parentheses.
constexpr std::string_view kComputeAggregate = R"(\w+\s*\((?:[^();]|\([^();]*\))*\))";

// The clause ends with its aggregates and BY list, so a statement after it stays.
std::string compute_pattern() {
  const std::string aggregate(kComputeAggregate);
  return R"(\bCOMPUTE\s+)" + aggregate + R"((?:\s*,\s*)" + aggregate +
         R"()*(?:\s+BY\s+[\w.@]+(?:\s*,\s*[\w.@]+)*)?)";
}

std::string rewrite_code(std::string_view masked) {
  static const Regex set_rowcount(R"(\bSET\s+ROWCOUNT\s+\d+\b)", RE_IGNORECASE);
  static const Regex holdlock(R"(\b(NO)?HOLDLOCK\b)", RE_IGNORECASE);
  static const Regex compute(compute_pattern(), RE_IGNORECASE);
  // Repeated IGNOREs go at once, so that a second pass finds nothing left.
  static const Regex insert_ignore(R"(\bINSERT(?:\s+IGNORE\b)+)", RE_IGNORECASE);
  std::string out = set_rowcount.sub("", masked);
  out = holdlock.sub("", out);
  out = compute.sub("", out);
  out = insert_ignore.sub("INSERT", out);
  return preprocess::rewrite_group_concat(out, [](const preprocess::GroupConcatParts& parts) {
    return "GROUP_CONCAT(" + parts.expression + ")";
  });
}

}  // namespace

std::string SybaseAdapter::name() const { return "sybase"; }

std::vector<std::string> SybaseAdapter::aliases() const { return {"sybase", "ase"}; }

std::string SybaseAdapter::preprocess_sql(std::string_view sql) const {
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("tsql");
  return preprocess::rewrite_outside_regions(sql, rules, rewrite_code);
}

std::optional<std::string> SybaseAdapter::private_syntax_hint(std::string_view sql) const {
  static const Regex private_syntax(R"(\bSET\s+ROWCOUNT\b|\bCOMPUTE\b|\b(?:NO)?HOLDLOCK\b)",
                                    RE_IGNORECASE);
  if (!private_syntax.search(sql)) return std::nullopt;
  return "SQL contains Sybase ASE-specific syntax (SET ROWCOUNT, COMPUTE BY, HOLDLOCK); lineage "
         "coverage may be incomplete.";
}

NormalizedAST SybaseAdapter::parse_script(std::string_view sql) const {
  NormalizedAST record = TSQLAdapter::parse_script(sql);
  add_private_syntax_hint(record, sql);
  return record;
}

}  // namespace ostrel::lineage::parser
