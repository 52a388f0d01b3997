// The join chain of a multi-table FROM: the sources in FROM order meet pairwise, the chain so far
// and the next source in one "__join_<n>__" table per step; the last chain table feeds the
// result.
#include <string>
#include <vector>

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

unsigned long long SelectVisitor::_next_join_id() { return context().JOIN_COUNTER++; }

void SelectVisitor::_insert_join_chain(Scope& scope) {
  // The steps register no tables: the sources are read once for all of them.
  const std::vector<DirectSource> sources = direct_sources(scope);
  std::vector<std::string> ordered_fqns;
  std::vector<std::string> ordered_names;
  NameSet seen_keys;
  for (const DirectSource& source : sources) {
    if (seen_keys.contains(source.key)) continue;
    seen_keys.insert(source.key);
    ordered_fqns.push_back(source.key);
    ordered_names.push_back(source.name);
  }
  if (ordered_fqns.size() < 2) return;
  const std::string result_tbl = scope.result_table();

  // The first table under every name it is registered by.
  NameSet first_names{ordered_fqns.front(), text::lower(ordered_names.front())};
  for (const DirectSource& source : sources) {
    if (source.key == ordered_fqns.front()) first_names.insert(source.lowered_name);
  }
  std::string prev_chain_name = ordered_names.front();
  NameSet prev_chain_fqns{ordered_fqns.front()};
  NameSet prev_chain_names = first_names;

  ProjectionIndex& order = projection_index(context(), graph());
  std::optional<ChainTableRecord> prev_chain;
  for (std::size_t i = 1; i < ordered_fqns.size(); ++i) {
    JoinChainStepInput step{.next_fqn = ordered_fqns[i],
                            .next_name = ordered_names[i],
                            .result_tbl = result_tbl,
                            .prev_chain_name = prev_chain_name,
                            .prev_chain_fqns = prev_chain_fqns,
                            .prev_chain = std::move(prev_chain)};
    // Lower-case already: it is its own key.
    step.chain_name = "__join_" + std::to_string(_next_join_id()) + "__";
    step.chain_is_new = graph().nodes_of_table(step.chain_name).empty() &&
                        graph().children_of(step.chain_name).empty();
    graph().add_node({.type = NodeType::SUBQUERY,
                      .name = step.chain_name,
                      .fqn = step.chain_name,
                      .table = step.chain_name});
    step.step_fqns.insert(step.next_fqn);
    step.step_fqns.insert_all(prev_chain_fqns);
    step.step_names.insert(text::lower(step.next_name));
    step.step_names.insert_all(prev_chain_names);
    // Every further name of the tables joined so far is a member too; the names join after the
    // walk, so that it asks only about the tables joined so far.
    std::vector<const std::string*> further_names;
    for (const DirectSource& source : sources) {
      if (step.step_fqns.contains(source.key)) further_names.push_back(&source.lowered_name);
    }
    for (const std::string* name : further_names) {
      step.step_names.insert(*name);
      step.step_fqns.insert(*name);
    }

    JoinChainStep chain_step(graph(), order, scope, std::move(step));
    chain_step.run();

    JoinChainStep::Done step_done = std::move(chain_step).finish();
    JoinChainStepInput& done = step_done.input;
    prev_chain = std::move(step_done.chain);
    prev_chain_fqns = std::move(done.step_fqns);
    prev_chain_fqns.insert(done.chain_name);
    prev_chain_names = std::move(done.step_names);
    prev_chain_names.insert(done.chain_name);
    prev_chain_name = std::move(done.chain_name);
  }
}

}  // namespace ostrel::lineage::resolver
