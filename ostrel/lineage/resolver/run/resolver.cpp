#include "ostrel/lineage/resolver/run/resolver.hpp"

#include <utility>

#include "ostrel/lineage/resolver/run/phases.hpp"

namespace ostrel::lineage::resolver {

LineageResolver::LineageResolver(std::optional<CaseFolding> case_folding,
                                 std::shared_ptr<const metadata::MetadataProvider> metadata)
    : _user_case_folding(case_folding), _metadata(std::move(metadata)) {}

LineageGraph LineageResolver::resolve(const parser::NormalizedAST& ast) {
  LineageGraph graph = _resolve_phases(ast);
  graph.sql = ast.raw_sql;
  return graph;
}

LineageGraph LineageResolver::resolve(parser::NormalizedAST&& ast) {
  LineageGraph graph = _resolve_phases(ast);
  graph.sql = std::move(ast.raw_sql);
  return graph;
}

LineageGraph LineageResolver::_resolve_phases(const parser::NormalizedAST& ast) {
  // A new state per run: context, registries and graph of an earlier run cannot leak in.
  auto state = std::make_unique<RunState>();
  RunState& run = *state;
  sqlkit::TreeOverlay::Scope rendered_with(run.context.tree_overlay);
  set_up_run(run, ast, _user_case_folding, _metadata);

  std::map<std::string, std::string> func_return_types = prescan_create_statements(run, ast);
  register_declared_objects(run, ast, func_return_types);
  apply_alter_event_updates(run, ast);
  replay_variable_edges(run, ast);
  replay_loop_conditions(run, ast);
  resolve_return_exprs(run, ast);
  take_in_warnings(run, ast);

  run_statement_loop(run, ast);
  finish_graph(run, ast);

  return std::move(run.graph);
}

}  // namespace ostrel::lineage::resolver
