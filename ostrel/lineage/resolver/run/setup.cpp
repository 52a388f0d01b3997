// The first phase of a run: settings, effective metadata and the side data the statement loop
// and the post-passes read.
#include "ostrel/lineage/metadata/hierarchy.hpp"
#include "ostrel/lineage/resolver/core/statement_keys.hpp"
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

void take_in_conditional_dml(RunState& run, const NormalizedAST& ast) {
  std::set<std::string> texts = ast.get_payload().conditional_dml.value_or(std::set<std::string>{});
  if (texts.empty() && ast.extra.conditional_dml)
    texts = protocol::to_text_set(*ast.extra.conditional_dml);
  for (const std::string& text : texts) run.cond_dml.insert(normalize_dml_text(text));
}

void take_in_branch_conditions(RunState& run, const NormalizedAST& ast) {
  if (!ast.extra.branch_conditions) return;
  for (const protocol::BranchCondition& record : *ast.extra.branch_conditions) {
    std::string key = normalize_dml_text(record.dml);
    if (key.empty()) continue;
    BranchFacts branch{.condition = record.condition,
                       .branch_result = record.branch_result.value_or("")};
    if (record.control_flow && !record.control_flow->empty()) {
      branch.control_flow = *record.control_flow;
    }
    run.branch_meta[key] = std::move(branch);
  }
}

void take_in_cross_proc(RunState& run, const NormalizedAST& ast) {
  if (!ast.extra.cross_proc) return;
  const protocol::CrossProcGraph& graph = *ast.extra.cross_proc;
  run.recursive_procs.insert(graph.recursive_procs.begin(), graph.recursive_procs.end());
  run.out_param_edges = graph.out_param_edges;
}

}  // namespace

void set_up_run(RunState& run, const NormalizedAST& ast,
                std::optional<CaseFolding> user_case_folding, const MetadataProviderPtr& metadata) {
  run.dialect = ast.dialect;
  run.case_folding = run_case_folding(user_case_folding, run.dialect);
  run.context.case_folding = run.case_folding;
  run.effective_metadata = build_effective_metadata(run, ast, metadata);
  run.graph.dialect = ast.dialect;
  take_in_conditional_dml(run, ast);
  take_in_branch_conditions(run, ast);
  take_in_cross_proc(run, ast);
}

}  // namespace ostrel::lineage::resolver
