// The parser's and the style parsers' warnings handed over to the graph ahead of the statement
// loop's own, and the GOTO facts the loop's annotation reads.
#include "ostrel/lineage/resolver/core/statement_keys.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"

namespace ostrel::lineage::resolver {

namespace {

// GOTO records arrive as a list, one per statement a GOTO may jump over. The loop looks them up
// by upper-case key; a later record of a key replaces an earlier one.
std::map<std::string, protocol::GotoSkip> goto_map(const NormalizedAST& ast) {
  std::map<std::string, protocol::GotoSkip> by_key;
  if (!ast.extra.goto_analysis) return by_key;
  for (const protocol::GotoSkip& record : *ast.extra.goto_analysis) {
    std::string statement_key = upper_statement_key(record.dml);
    if (!statement_key.empty()) by_key[statement_key] = record;
  }
  return by_key;
}

}  // namespace

void take_in_warnings(RunState& run, const NormalizedAST& ast) {
  for (const ParseWarning& warning : ast.warnings) run.graph.add_warning(warning);
  if (ast.extra.style_warnings) {
    for (const protocol::StyleWarning& entry : *ast.extra.style_warnings) {
      ParseWarning warning;
      warning.code = entry.code;
      warning.message = entry.message;
      warning.sql_fragment = entry.sql_fragment;
      run.graph.add_warning(std::move(warning));
    }
  }
  run.goto_conf = goto_map(ast);
}

}  // namespace ostrel::lineage::resolver
