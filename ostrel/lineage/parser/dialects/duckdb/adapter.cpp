/*
 * Connects DuckDB SQL to the customduckdb grammar: the constructor registers the grammar,
 * base_dialect() gives its key, and preprocess_sql() turns the SEPARATOR form of LIST_AGG into a
 * plain two-argument call before parsing.
 */
#include "ostrel/lineage/parser/dialects/duckdb/adapter.hpp"

#include "ostrel/lineage/parser/dialects/duckdb/grammar.hpp"
#include "ostrel/lineage/parser/preprocess/call_rewrite.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser {
namespace {

std::string separator_as_argument(std::string_view masked) {
  static const Regex name_open(R"(\bLIST_AGG\s*\()", RE_IGNORECASE);
  // Group 1 is lazy, yet fullmatch makes the quoted literal end the argument text; DOTALL lets the
  // arguments span lines.
  static const Regex separator(R"((.*?)\s+SEPARATOR\s+('.*?'|".*?")\s*)",
                               RE_IGNORECASE | RE_DOTALL);
  return preprocess::rewrite_calls(masked, name_open,
                                   [](std::string_view arguments) -> std::optional<std::string> {
                                     std::optional<Match> m = separator.fullmatch(arguments);
                                     if (!m) return std::nullopt;
                                     // For the arguments x SEPARATOR ';' the groups are x and ';',
                                     // giving LIST_AGG(x, ';').
                                     return "LIST_AGG(" + m->group(1) + ", " + m->group(2) + ")";
                                   });
}

}  // namespace

DuckDBAdapter::DuckDBAdapter() { dialects::register_duckdb_dialect(); }

std::string DuckDBAdapter::name() const { return "duckdb"; }

std::vector<std::string> DuckDBAdapter::aliases() const { return {"duckdb"}; }

// Must equal the name register_duckdb_dialect() registers.
std::string DuckDBAdapter::base_dialect() const { return "customduckdb"; }

std::string DuckDBAdapter::preprocess_sql(std::string_view sql) const {
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("duckdb");
  return preprocess::settle_outside_regions(sql, rules, &separator_as_argument);
}

}  // namespace ostrel::lineage::parser
