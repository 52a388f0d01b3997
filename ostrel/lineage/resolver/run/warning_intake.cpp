// The parser's and the style parsers' warnings handed over to the graph ahead of the statement
// loop's own, and the GOTO facts the loop's annotation reads.
#include "ostrel/lineage/resolver/core/statement_keys.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"

namespace ostrel::lineage::resolver {

namespace {

std::string text_or(const Json& record, const char* name, std::string fallback) {
  auto found = record.find(name);
  if (found == record.end() || !found->is_string()) return fallback;
  return found->get<std::string>();
}

// GOTO records arrive as a list, one per statement a GOTO may jump over: the statement's text
// under "dml" with its "skipping_labels" and "n". The loop looks them up by upper-case key.
Json goto_map(const NormalizedAST& ast) {
  Json by_key = Json::object();
  if (!ast.extra.goto_analysis || !ast.extra.goto_analysis->is_array()) return by_key;
  for (const Json& record : *ast.extra.goto_analysis) {
    if (!record.is_object()) continue;
    std::string statement_key = upper_statement_key(text_or(record, "dml", ""));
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
