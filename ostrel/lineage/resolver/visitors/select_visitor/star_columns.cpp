// After the clauses of a query: columns first met in WHERE or ORDER BY of a table behind a star
// output become output columns of their own, columns read through a subquery or CTE are traced
// to the table beneath its star, and the query's join chain is built.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/graph_order.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

bool is_star_name(std::string_view name) { return name == "*" || name.ends_with(".*"); }

bool has_edge_between(const GraphBuilder& graph, const std::string& source_id,
                      const std::string& target_id, std::optional<EdgeType> type = std::nullopt) {
  for (const LineageEdge* edge : graph.edges_from(source_id)) {
    if (edge->target_id == target_id && (!type || edge->type == *type)) return true;
  }
  return false;
}

// Lower-cased table name -> the star output its columns join, with the parent ids as written
// that led there, so that the table's columns can be found by exact parent.
struct StarOutputs {
  std::map<std::string, LineageNode*> by_table;
  std::map<std::string, std::set<std::string>> parents;
};

StarOutputs map_star_outputs(GraphBuilder& graph, GraphOrder& order,
                             const std::string& scope_result) {
  StarOutputs outputs;
  for (LineageNode* node : order.star_named_nodes()) {
    if (graph.is_removed(*node) || !node->parent_id || node->parent_id->empty()) continue;
    const std::string& parent = *node->parent_id;
    bool qualifies = parent.starts_with("__result") || parent.starts_with("__subq") ||
                     (!scope_result.empty() && parent == scope_result);
    if (!qualifies) continue;
    for (const LineageEdge* edge : graph.edges_to(node->id)) {
      if (edge->type != EdgeType::DIRECT) continue;
      const LineageNode* source = graph.get_node_by_fqn(edge->source_id);
      if (source == nullptr || !source->parent_id || source->parent_id->empty()) continue;
      std::string table_key = text::lower(*source->parent_id);
      outputs.by_table[table_key] = node;
      outputs.parents[table_key].insert(*source->parent_id);
    }
    if (node->name.ends_with(".*")) {
      std::string table_name = node->name.substr(0, node->name.size() - 2);
      std::string table_key = text::lower(table_name);
      if (outputs.by_table.try_emplace(table_key, node).second) {
        outputs.parents[table_key].insert(table_name);
        outputs.parents[table_key].insert(table_key);
      }
    }
  }
  return outputs;
}

// Visits `candidates` in list order, then whatever `visit` appends, as a walk of the whole node
// list by position would.
template <typename Visit>
void walk_with_appended(GraphBuilder& graph, GraphOrder& order,
                        std::vector<LineageNode*> candidates, Visit&& visit) {
  order.sort_nodes(candidates);
  std::size_t end = graph.graph().nodes.size();
  for (LineageNode* node : candidates) visit(*node);
  for (std::size_t i = end; i < graph.graph().nodes.size(); ++i) visit(graph.graph().nodes[i]);
}

}  // namespace

void SelectVisitor::_connect_star_columns(Scope& scope) {
  GraphOrder& order = graph_order(context(), graph().graph());
  const std::string scope_result = scope.result_table();
  StarOutputs star_outputs = map_star_outputs(graph(), order, scope_result);

  std::vector<LineageNode*> linked_candidates;
  for (const auto& [table_key, parents] : star_outputs.parents) {
    for (const std::string& parent : parents) {
      for (LineageNode* node : graph().children_of(parent)) linked_candidates.push_back(node);
    }
  }
  walk_with_appended(graph(), order, std::move(linked_candidates), [&](LineageNode& column) {
    if (graph().is_removed(column) || column.type != NodeType::COLUMN || column.name == "*" ||
        !column.parent_id || column.parent_id->empty()) {
      return;
    }
    auto target = star_outputs.by_table.find(text::lower(*column.parent_id));
    if (target == star_outputs.by_table.end()) return;
    LineageNode& star_output = *target->second;
    if (has_edge_between(graph(), column.id, star_output.id, EdgeType::DIRECT)) return;
    const std::string output_table = star_output.parent_id.value_or("");
    for (const LineageEdge* edge : graph().edges_from(column.id)) {
      if (edge->target_id == star_output.id) continue;
      const LineageNode* fed = graph().get_node_by_fqn(edge->target_id);
      if (fed != nullptr && fed->table == output_table && fed->name != "*") return;
    }
    auto add_output_column = [&](const std::string& name) {
      LineageNode& output = graph().add_node({.type = NodeType::COLUMN,
                                              .name = name,
                                              .fqn = output_table + "." + name,
                                              .table = output_table,
                                              .parent_id = output_table});
      graph().add_edge({.source_id = column.id, .target_id = output.id, .type = EdgeType::DIRECT});
    };
    LineageNode* existing = graph().get_node_by_fqn(output_table + "." + column.name);
    if (existing == nullptr) return add_output_column(column.name);
    if (has_edge_between(graph(), column.id, existing->id)) return;
    const std::string this_table = text::lower(*column.parent_id);
    const std::string column_key = text::lower(column.name);
    bool merges = false;
    for (const LineageEdge* edge : graph().edges_to(existing->id)) {
      if (edge->type != EdgeType::DIRECT) continue;
      const LineageNode* source = graph().get_node_by_fqn(edge->source_id);
      if (source == nullptr) continue;
      std::string other_table = text::lower(source->parent_id.value_or(""));
      if (scope.get_merge_columns(other_table, this_table).contains(column_key)) {
        merges = true;
        break;
      }
    }
    if (merges) {
      graph().add_edge(
          {.source_id = column.id, .target_id = existing->id, .type = EdgeType::DIRECT});
      return;
    }
    int counter = 2;
    while (graph().has_node(output_table + "." + column.name + "_" + std::to_string(counter))) {
      ++counter;
    }
    add_output_column(column.name + "_" + std::to_string(counter));
  });

  std::vector<LineageNode*> traced_candidates;
  for (const TableSource* source : scope.all_tables()) {
    if (!source->is_subquery && !source->is_cte) continue;
    std::set<std::string> parents{source->name, text::lower(source->name)};
    for (const std::string& parent : parents) {
      for (LineageNode* node : graph().children_of(parent)) traced_candidates.push_back(node);
    }
  }
  walk_with_appended(graph(), order, std::move(traced_candidates), [&](LineageNode& column) {
    if (graph().is_removed(column) || column.type != NodeType::COLUMN || column.name == "*") {
      return;
    }
    const std::string parent = column.parent_id.value_or("");
    if (parent.empty()) return;
    const TableSource* source = scope.get_table(parent);
    if (source == nullptr || (!source->is_subquery && !source->is_cte)) return;
    for (const LineageEdge* edge : graph().edges_to(column.id)) {
      if (edge->type != EdgeType::DIRECT) continue;
      const LineageNode* feeder = graph().get_node_by_fqn(edge->source_id);
      if (feeder != nullptr && feeder->parent_id && !feeder->parent_id->empty() &&
          *feeder->parent_id != parent) {
        return;
      }
    }
    const LineageEdge* star_feed = nullptr;
    for (const LineageEdge* edge : graph().edges_to(parent + ".*")) {
      if (edge->type == EdgeType::DIRECT) {
        star_feed = edge;
        break;
      }
    }
    if (star_feed == nullptr) return;
    const LineageNode* star_source = graph().get_node_by_fqn(star_feed->source_id);
    if (star_source == nullptr || !star_source->parent_id || star_source->parent_id->empty()) {
      return;
    }
    const std::string source_table = *star_source->parent_id;
    const std::string source_fqn = source_table + "." + column.name;
    if (!graph().has_node(source_fqn)) {
      graph().add_node({.type = NodeType::COLUMN,
                        .name = column.name,
                        .fqn = source_fqn,
                        .table = source_table,
                        .parent_id = source_table});
    }
    graph().add_edge({.source_id = source_fqn, .target_id = column.id, .type = EdgeType::DIRECT});
  });

  _insert_join_chain(scope);
}

}  // namespace ostrel::lineage::resolver
