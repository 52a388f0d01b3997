// The first phase of a run: settings, effective metadata and the side data the statement loop
// and the post-passes read.
#include "ostrel/lineage/metadata/hierarchy.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"

namespace ostrel::lineage::resolver {

namespace {

CaseFolding run_case_folding(std::optional<CaseFolding> user_case_folding,
                             std::string_view dialect) {
  if (user_case_folding) return *user_case_folding;
  if (const auto* hierarchy = metadata::get_hierarchy(dialect)) {
    return hierarchy->case_folding();
  }
  return CaseFolding::LOWER;
}

}  // namespace

void set_up_run(RunState& run, const NormalizedAST& ast,
                std::optional<CaseFolding> user_case_folding, const MetadataProviderPtr& metadata) {
  run.dialect = ast.dialect;
  run.case_folding = run_case_folding(user_case_folding, run.dialect);
  run.context.case_folding = run.case_folding;
  // A T-SQL name without schema is the default schema's.
  if (run.dialect == "tsql") run.context.default_schema = "dbo";
  run.effective_metadata = build_effective_metadata(run, ast, metadata);
  run.graph.dialect = ast.dialect;
}

}  // namespace ostrel::lineage::resolver
