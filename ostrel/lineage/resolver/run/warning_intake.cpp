// The parser's and the style parsers' warnings handed over to the graph ahead of the statement
// loop's own.
#include "ostrel/lineage/resolver/run/phases.hpp"

namespace ostrel::lineage::resolver {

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
}

}  // namespace ostrel::lineage::resolver
