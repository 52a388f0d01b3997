// Passes over the whole graph that the run calls around its statement loop: bare containers for
// procedural edges, OUT-parameter bindings across calls, and the marks of recursive routines.
#include <unordered_set>

#include "ostrel/lineage/resolver/run/graph_access.hpp"
#include "ostrel/lineage/resolver/run/phases.hpp"

namespace ostrel::lineage::resolver {

namespace {

LineageNode* registered_or_in_graph(RunState& run, const std::string& fqn) {
  if (LineageNode* const* registered = run.proc_variables.find(fqn)) return *registered;
  return find_node(run, fqn);
}

}  // namespace

LineageNode& ensure_table_node(RunState& run, std::string_view target_table,
                               NodeType container_type) {
  // Containers are filed by fqn, which for them is also the id.
  if (LineageNode* existing = find_node(run, target_table);
      existing != nullptr && existing->id == target_table) {
    return *existing;
  }
  return append_node(run, {.id = std::string(target_table),
                           .type = container_type,
                           .name = last_name(target_table),
                           .fqn = std::string(target_table),
                           .table = std::string(target_table)});
}

void resolve_cross_proc_out_edges(RunState& run) {
  if (run.out_param_edges.empty()) return;
  // A binding reported twice, or one a visitor already drew, stays one edge: ids are unique.
  std::unordered_set<std::string> edge_ids;
  run.builder.settle_edge_ids();
  for (const LineageEdge& edge : run.graph.edges) {
    if (!run.builder.is_removed(edge)) edge_ids.insert(edge.id);
  }
  for (const protocol::OutParamEdge& binding : run.out_param_edges) {
    LineageNode* source = registered_or_in_graph(run, binding.src_fqn);
    LineageNode* target = registered_or_in_graph(run, binding.tgt_fqn);
    if (source == nullptr || target == nullptr) continue;
    LineageEdge edge = LineageEdge::create({.source_id = source->id,
                                            .target_id = target->id,
                                            .transform_expr = binding.transform_expr.value_or("")});
    if (!edge_ids.insert(edge.id).second) continue;
    run.graph.add_edge(std::move(edge));
  }
}

void mark_recursive_containers(RunState& run) {
  for (const std::string& name : run.recursive_procs) {
    for (LineageNode& node : run.graph.nodes) {
      if (run.builder.is_removed(node)) continue;
      if (node.id == name || node.fqn == name) {
        node.metadata["is_recursive"] = true;
        break;
      }
    }
  }
}

}  // namespace ostrel::lineage::resolver
