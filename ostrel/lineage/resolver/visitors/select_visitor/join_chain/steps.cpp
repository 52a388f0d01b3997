// The join chain of a multi-table FROM: the sources in FROM order meet pairwise, the chain so far
// and the next source in one "__join_<n>__" table per step; the last chain table feeds the
// result.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/join_chain/join_chain_step.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// A source the FROM names directly: its key, and its name as registered and lower-cased.
struct DirectSource {
  std::string key;
  std::string name;
  std::string lowered_name;
};

std::vector<DirectSource> direct_sources(const Scope& scope) {
  std::vector<DirectSource> sources;
  for (const auto& [registered_key, source] : scope.tables()) {
    if (!source->is_direct_reference) continue;
    sources.push_back({.key = text::lower(source->fqn.empty() ? source->name : source->fqn),
                       .name = source->name,
                       .lowered_name = text::lower(source->name)});
  }
  return sources;
}

}  // namespace

unsigned long long SelectVisitor::next_join_id() { return context().join_counter++; }

void SelectVisitor::insert_join_chain(Scope& scope) {
  // The steps register no tables: the sources are read once for all of them. The steps' names
  // are views of these texts and of the chain names.
  const std::vector<DirectSource> sources = direct_sources(scope);
  std::vector<const DirectSource*> ordered;  // the first source of each key
  NameSet seen_keys;
  for (const DirectSource& source : sources) {
    if (seen_keys.contains(source.key)) continue;
    seen_keys.insert(source.key);
    ordered.push_back(&source);
  }
  if (ordered.size() < 2) return;
  const std::string result_tbl = scope.result_table();
  // Reserved for every step, so that the views of the names stay valid.
  std::vector<std::string> chain_names;
  chain_names.reserve(ordered.size() - 1);

  // The first table under every name it is registered by.
  NameSet first_names{ordered.front()->key, ordered.front()->lowered_name};
  for (const DirectSource& source : sources) {
    if (source.key == ordered.front()->key) first_names.insert(source.lowered_name);
  }
  std::string prev_chain_name = ordered.front()->name;
  NameSet prev_chain_fqns{ordered.front()->key};
  NameSet prev_chain_names = std::move(first_names);

  ProjectionIndex& order = projection_index(context(), graph());
  // The steps add no merges: what the scopes hold now holds for the whole chain.
  bool merges_columns = false;
  for (Scope* level = &scope; level != nullptr && !merges_columns; level = level->parent()) {
    merges_columns = !level->join_merge().empty();
  }
  std::optional<ChainTableRecord> prev_chain;
  // Only the steps after a chain table's own read its star columns from here.
  ChainStarColumns chain_stars;
  if (ordered.size() > 2) chain_stars.reserve(ordered.size() - 2);
  for (std::size_t i = 1; i < ordered.size(); ++i) {
    const DirectSource& next = *ordered[i];
    // Lower-case already: it is its own key.
    const std::string& chain_name =
        chain_names.emplace_back("__join_" + std::to_string(next_join_id()) + "__");
    JoinChainStepInput step{.chain_name = chain_name,
                            .chain_is_new = graph().nodes_of_table(chain_name).empty() &&
                                            graph().children_of(chain_name).empty(),
                            .next_fqn = next.key,
                            .next_name = next.name,
                            .result_tbl = result_tbl,
                            .prev_chain_name = std::move(prev_chain_name),
                            .prev_chain_fqns = {},
                            .step_fqns = {},
                            .step_names = {},
                            .name_only_members = {},
                            .prev_chain = std::move(prev_chain),
                            .chain_stars = &chain_stars,
                            .merges_columns = merges_columns};
    if (step.chain_is_new && i + 1 < ordered.size()) {
      chain_stars.emplace(chain_name, std::vector<LineageNode*>{});
    }
    graph().add_node(
        {.type = NodeType::SUBQUERY, .name = chain_name, .fqn = chain_name, .table = chain_name});
    step.step_fqns.insert(next.key);
    step.step_fqns.insert_all(prev_chain_fqns);
    step.prev_chain_fqns = std::move(prev_chain_fqns);
    step.step_names.insert(next.lowered_name);
    step.step_names.insert_all(prev_chain_names);
    // Every further name of the tables joined so far is a member too; the names join after the
    // walk, so that it asks only about the tables joined so far.
    std::vector<std::string_view> further_names;
    for (const DirectSource& source : sources) {
      if (step.step_fqns.contains(source.key)) further_names.push_back(source.lowered_name);
    }
    for (std::string_view name : further_names) {
      step.step_names.insert(name);
      step.step_fqns.insert(name);
      if (!seen_keys.contains(name)) step.name_only_members.insert(name);
    }

    JoinChainStep chain_step(graph(), order, scope, std::move(step));
    chain_step.run();

    JoinChainStep::Done done = std::move(chain_step).finish();
    prev_chain = std::move(done.chain);
    prev_chain_fqns = std::move(done.input.step_fqns);
    prev_chain_fqns.insert(chain_name);
    prev_chain_names = std::move(done.input.step_names);
    prev_chain_names.insert(chain_name);
    prev_chain_name = chain_name;
  }
}

}  // namespace ostrel::lineage::resolver
