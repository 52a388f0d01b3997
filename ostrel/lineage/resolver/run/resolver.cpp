/*
 * Runs one analysis as a fixed series of phases over a state made for that call, and hands out the
 * graph built in it. Both overloads meet in _resolve_phases. The one that only reads the script
 * passes no arenas, so the caller's trees stay. The one that takes the script over first moves the
 * statement arenas into the run, which may then drop them as the statement loop passes.
 */
#include "ostrel/lineage/resolver/run/resolver.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "ostrel/lineage/resolver/run/phases.hpp"
#include "ostrel/lineage/resolver/run/run_state.hpp"

namespace ostrel::lineage::resolver {

LineageResolver::LineageResolver(std::optional<CaseFolding> case_folding,
                                 std::shared_ptr<const metadata::MetadataProvider> metadata)
    : _user_case_folding(case_folding), _metadata(std::move(metadata)) {}

namespace {

// The arenas the record describes as its statements' alone, taken out of its owners, each with
// the place after the last statement in it; one that holds no listed statement stays to the end.
ReleasableTrees take_statement_trees(parser::NormalizedAST& ast) {
  std::unordered_map<const sqlkit::Arena*, std::size_t> ends;
  for (const sqlkit::Arena* arena : ast.statement_arenas)
    ends.emplace(arena, ast.statements.size());
  std::unordered_map<const sqlkit::Arena*, std::size_t> last_seen;
  for (std::size_t position = 0; position < ast.statements.size(); ++position) {
    const sqlkit::Expr* statement = ast.statements[position];
    if (statement != nullptr && ends.contains(&statement->arena())) {
      // Positions rise, so the last write wins: with statements in arenas A, B, A, the end of A is
      // 3 and that of B is 2.
      last_seen[&statement->arena()] = position + 1;
    }
  }
  ReleasableTrees trees;
  std::vector<std::shared_ptr<sqlkit::Arena>> kept;
  for (std::shared_ptr<sqlkit::Arena>& owner : ast.arenas) {
    auto described = ends.find(owner.get());
    if (described == ends.end()) {
      kept.push_back(std::move(owner));
      continue;
    }
    // Looked up before the move below, which leaves `owner` null.
    auto seen = last_seen.find(owner.get());
    trees.arenas.push_back({.arena = std::move(owner),
                            .end = seen != last_seen.end() ? seen->second : described->second});
  }
  ast.arenas = std::move(kept);
  // The run lets arenas go from the front, so the earliest end must come first.
  std::stable_sort(trees.arenas.begin(), trees.arenas.end(),
                   [](const auto& a, const auto& b) { return a.end < b.end; });
  ast.statement_arenas.clear();
  return trees;
}

}  // namespace

LineageGraph LineageResolver::resolve(const parser::NormalizedAST& ast) {
  LineageGraph graph = _resolve_phases(ast, {});
  graph.sql = ast.raw_sql;
  return graph;
}

LineageGraph LineageResolver::resolve(parser::NormalizedAST&& ast) {
  parser::NormalizedAST owned = std::move(ast);
  ReleasableTrees trees = take_statement_trees(owned);
  LineageGraph graph = _resolve_phases(owned, std::move(trees));
  // Taken only after the phases, since they still read the text, as resolve_return_exprs does.
  graph.sql = std::move(owned.raw_sql);
  return graph;
}

LineageGraph LineageResolver::_resolve_phases(const parser::NormalizedAST& ast,
                                              ReleasableTrees releasable) {
  // A new state per run: context, registries and graph of an earlier run cannot leak in.
  auto state = std::make_unique<RunState>();
  RunState& run = *state;
  run.releasable_trees = std::move(releasable);
  // Declared after `state`, so it ends before the overlay it was given is destroyed.
  sqlkit::TreeOverlay::Scope rendered_with(run.context.tree_overlay);
  set_up_run(run, ast, _user_case_folding, _metadata);

  // Has to come first: the next phase takes these return types, and resolve_return_exprs reads the
  // function bodies the pre-scan leaves in the run.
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
