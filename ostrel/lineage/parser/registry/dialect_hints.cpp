// Keyword fingerprints that narrow automatic dialect detection before any full parse. A name
// without a registered adapter (gaussdb) has no effect.
#include <utility>

#include "ostrel/lineage/parser/dialects/informix/adapter.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser {
namespace {

// One row: when the pattern is found, all its names are suggested. auto_detect compares them with
// canonical_names(), so an alias that is nobody's canonical name would have no effect here.
struct DialectHint {
  Regex pattern;
  std::vector<std::string> dialects;
};

// Compiled on the first call and kept for the process; the initialisation of a local static runs
// once even when several threads arrive together.
const std::vector<DialectHint>& dialect_hints() {
  static const std::vector<DialectHint> hints = [] {
    // Row order does not matter, because the matches are united. A pattern that matches too much
    // can shut out the right dialect: once a hinted name is registered, auto_detect drops all
    // names that are not hinted, so a lone backtick in a comment leaves at most doris, mysql and
    // starrocks.
    const std::vector<std::pair<std::string, std::vector<std::string>>> rows = {
        {R"(\bCONNECT\s+BY\b|\bNOCYCLE\b|\bPRIOR\b)", {"dameng", "gaussdb", "oracle"}},
        {R"(\bROWNUM\b)", {"dameng", "oracle"}},
        {R"(\bGO\b|@@\w+|\bCROSS\s+APPLY\b|\bOUTER\s+APPLY\b)", {"sybase", "tsql"}},
        {R"(\bSELECT\s+TOP\s+\d+\b)", {"teradata", "tsql"}},
        {R"(\bQUALIFY\b|\bSAMPLE\s+\d+\b|\bPRIMARY\s+INDEX\b|\bMULTISET\b)",
         {"duckdb", "teradata"}},
        {R"(\bARRAY\s+JOIN\b|ENGINE\s*=\s*\w+Tree\b|\bFINAL\b)", {"clickhouse"}},
        {R"(\bLATERAL\s+VIEW\b|\bEXPLODE\b|\bPOSEXPLODE\b)", {"hive", "spark"}},
        {R"(\bINSERT\s+OVERWRITE\b|\bSTORED\s+AS\b)", {"hive", "spark"}},
        {R"(\bWITH\s+ORDINALITY\b|\bELEMENT_AT\s*\()", {"presto", "trino"}},
        {R"(\bDISTRIBUTED\s+BY\b|\bDUPLICATE\s+KEY\b|\bAGGREGATE\s+KEY\b)", {"doris", "starrocks"}},
        {R"(\bDISTKEY\b|\bSORTKEY\b|\bDISTSTYLE\b|\bINTERLEAVED\b)", {"redshift"}},
        {R"(\bWITHOUT\s+ROWID\b|\bATTACH\s+DATABASE\b|\bAUTOINCREMENT\b)", {"sqlite"}},
        {R"(`)", {"doris", "mysql", "starrocks"}},
        {R"(\bSEPARATOR\s+[\'"])", {"doris", "gbase", "mysql", "starrocks"}},
        {R"(::)", {"gaussdb", "kingbase", "postgres", "redshift"}},
        {R"(\bMERGE\s+INTO\b|\bWHEN\s+MATCHED\b)", {"dameng", "oracle", "spark", "tsql"}},
        {R"(\bFETCH\s+FIRST\b|\bCONNECT\s+TO\b|\bSPECIAL\s+REGISTER\b)", {"db2"}},
        {R"(\bWITH\s+(UR|CS|RS|RR|NC)\b)", {"dameng", "db2"}},
        {R"(\bSELECT\s+FIRST\s+\d+\b|)" + std::string(kInformixIntoTemp) + R"(|\bMATCHES\b)",
         {"informix"}},
        {R"(\bSERIES_GENERATE\b|\bAPPLY_FILTER\s*\()", {"hana"}},
        // A routine body in PL/pgSQL, which no other fingerprint tells apart.
        {R"(\bLANGUAGE\s+plpgsql\b)", {"gaussdb", "postgres"}},
    };
    std::vector<DialectHint> compiled;
    for (const auto& [pattern, dialects] : rows) {
      compiled.push_back({Regex(pattern, RE_IGNORECASE), dialects});
    }
    return compiled;
  }();
  return hints;
}

}  // namespace

// Matches add up instead of the first one deciding: "SELECT TOP 5 a FROM `t`" meets the TOP row
// and the backtick row and gives doris, mysql, starrocks, teradata and tsql.
std::set<std::string> hint_dialects(std::string_view sql) {
  std::set<std::string> names;
  for (const DialectHint& hint : dialect_hints()) {
    if (hint.pattern.search(sql)) names.insert(hint.dialects.begin(), hint.dialects.end());
  }
  return names;
}

}  // namespace ostrel::lineage::parser
