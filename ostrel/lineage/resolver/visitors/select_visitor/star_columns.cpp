// After the clauses of a query: columns first met in WHERE or ORDER BY of a table behind a star
// output become output columns of their own, columns read through a subquery or CTE are traced
// to the table beneath its star, and the query's join chain is built.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/projection_index.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// The tables whose merged join columns with `table` hold `column`, from every scope up the chain.
std::set<std::string> merge_partners(Scope& scope, const std::string& table,
                                     const std::string& column) {
  std::set<std::string> partners;
  for (Scope* level = &scope; level != nullptr; level = level->parent()) {
    for (const auto& [pair, columns] : level->join_merge()) {
      if (pair.first == table) partners.insert(pair.second);
      if (pair.second == table) partners.insert(pair.first);
    }
  }
  std::erase_if(partners, [&](const std::string& other) {
    return !scope.get_merge_columns(other, table).contains(column);
  });
  return partners;
}

// Visits `candidates`, which are in list order, then whatever the visits append, as a walk of
// the whole node list by position would. A node appended stands for the one being visited when it
// was made, and carries the tables that one came through: a column made into one of them again
// would be walked round for ever, so it ends the walk into that table, with a warning.
class StarWalk {
 public:
  StarWalk(GraphBuilder& graph, const sqlkit::Expr* query) : graph_(graph), query_(query) {}

  template <typename Visit>
  void run(const std::vector<LineageNode*>& candidates, Visit&& visit) {
    auto& nodes = graph_.graph().nodes;
    std::size_t end = nodes.size();
    for (LineageNode* node : candidates) step(*node, visit);
    for (std::size_t i = end; i < nodes.size(); ++i) step(nodes[i], visit);
  }

  // Whether a column of `table` made from the node being visited comes back to a table it came
  // through; once one does, every later one into that table is refused too.
  bool loops_into(std::string_view table) {
    std::string key = text::lower(table);
    if (looped_.contains(key)) return true;
    std::vector<std::string> path = path_of(*visiting_);
    if (std::find(path.begin(), path.end(), key) == path.end()) return false;
    std::string message = "Star columns of '" + visiting_->parent_id.value_or("") +
                          "' come back to '" + std::string(table) +
                          "': the star walk of this statement stops there";
    graph_.add_warning(std::move(message), WarningSeverity::WARNING, "STAR_CYCLE",
                       query_ == nullptr ? "" : text::slice(expr_sql_text(*query_), 0, 200));
    looped_.insert(std::move(key));
    return true;
  }

 private:
  template <typename Visit>
  void step(LineageNode& node, Visit& visit) {
    auto& nodes = graph_.graph().nodes;
    std::size_t before = nodes.size();
    visiting_ = &node;
    visit(node);
    if (nodes.size() == before) return;
    std::vector<std::string> path = path_of(node);
    for (std::size_t i = before; i < nodes.size(); ++i) {
      std::vector<std::string> made = path;
      made.push_back(ProjectionIndex::table_key(nodes[i]));
      came_through_.emplace(&nodes[i], std::move(made));
    }
  }

  // The lower-cased tables `node` came through in this walk, its own last.
  std::vector<std::string> path_of(const LineageNode& node) const {
    auto found = came_through_.find(&node);
    if (found != came_through_.end()) return found->second;
    return {ProjectionIndex::table_key(node)};
  }

  GraphBuilder& graph_;
  const sqlkit::Expr* query_;
  const LineageNode* visiting_ = nullptr;
  std::unordered_map<const LineageNode*, std::vector<std::string>> came_through_;
  std::set<std::string> looped_;
};

}  // namespace

void SelectVisitor::connect_star_columns(Scope& scope) {
  ProjectionIndex& order = projection_index(context(), graph());
  const std::string scope_result = scope.result_table();

  // Only what changed since the last pass: the nodes made since, and every column of a table
  // whose star output is another one now.
  std::vector<LineageNode*> linked_candidates;
  for (const std::string& table : order.take_changed_star_tables()) {
    LineageNode* star_output = order.star_output_of(table, scope_result);
    // Most changed tables (each chain table whose edges moved) have no star output, then or
    // ever: they take no entry of the run-wide table, which reads a missing one as none.
    auto linked = order.linked_star_outputs.find(table);
    if (linked == order.linked_star_outputs.end()) {
      if (star_output == nullptr) continue;
      linked = order.linked_star_outputs.emplace(table, nullptr).first;
    }
    if (linked->second == star_output) continue;
    if (linked->second != nullptr) --order.linked_star_output_count;
    if (star_output != nullptr) ++order.linked_star_output_count;
    linked->second = star_output;
    if (star_output == nullptr) continue;
    for (const std::string& parent : order.parent_spellings(table)) {
      for (LineageNode* node : graph().children_of(parent)) linked_candidates.push_back(node);
    }
  }
  // The nodes made since the last pass alone are in list order already.
  const bool linked_in_order = linked_candidates.empty();
  auto& nodes = graph().graph().nodes;
  // Without any star output no column has one to join.
  for (std::size_t i = order.linked_nodes; order.linked_star_output_count > 0 && i < nodes.size();
       ++i) {
    linked_candidates.push_back(&nodes[i]);
  }
  if (!linked_in_order) order.sort_nodes(linked_candidates);
  const sqlkit::Expr* query = blocks_.empty() ? nullptr : blocks_.back().query;
  StarWalk linking(graph(), query);
  linking.run(linked_candidates, [&](LineageNode& column) {
    if (graph().is_removed(column) || column.type != NodeType::COLUMN || column.name == "*" ||
        !column.parent_id || column.parent_id->empty()) {
      return;
    }
    const std::string& parent = *column.parent_id;
    auto target =
        order.linked_star_outputs.find(text::is_lower_ascii(parent) ? parent : text::lower(parent));
    if (target == order.linked_star_outputs.end() || target->second == nullptr) return;
    LineageNode& star_output = *target->second;
    const std::string output_table = star_output.parent_id.value_or("");
    // Every edge from the column into the output table.
    std::vector<LineageEdge*> into_output =
        order.edges_between(ProjectionIndex::table_key(column), output_table);
    std::erase_if(into_output,
                  [&](const LineageEdge* edge) { return edge->source_id != column.id; });
    for (const LineageEdge* edge : into_output) {
      if (edge->target_id == star_output.id && edge->type == EdgeType::DIRECT) return;
    }
    for (const LineageEdge* edge : into_output) {
      if (edge->target_id == star_output.id) continue;
      const LineageNode* fed = graph().get_node_by_fqn(edge->target_id);
      if (fed != nullptr && fed->table == output_table && fed->name != "*") return;
    }
    auto add_output_column = [&](const std::string& name) {
      if (linking.loops_into(output_table)) return;
      LineageNode& output = graph().add_node({.type = NodeType::COLUMN,
                                              .name = name,
                                              .fqn = output_table + "." + name,
                                              .table = output_table,
                                              .parent_id = output_table});
      graph().add_edge({.source_id = column.id, .target_id = output.id, .type = EdgeType::DIRECT});
    };
    LineageNode* existing = graph().get_node_by_fqn(output_table + "." + column.name);
    if (existing == nullptr) return add_output_column(column.name);
    for (const LineageEdge* edge : into_output) {
      if (edge->target_id == existing->id) return;
    }
    const std::string this_table = text::lower(*column.parent_id);
    const std::string column_key = text::lower(column.name);
    // Merged when a DIRECT source of the existing column lies in a table this one merges with.
    bool merges = false;
    for (const std::string& other_table : merge_partners(scope, this_table, column_key)) {
      for (const LineageEdge* edge : order.edges_between(other_table, output_table)) {
        if (edge->type != EdgeType::DIRECT || edge->target_id != existing->id) continue;
        const LineageNode* source = graph().get_node_by_fqn(edge->source_id);
        if (source != nullptr && text::lower(source->parent_id.value_or("")) == other_table) {
          merges = true;
        }
      }
    }
    if (merges) {
      graph().add_edge(
          {.source_id = column.id, .target_id = existing->id, .type = EdgeType::DIRECT});
      return;
    }
    add_output_column(order.free_numbered_name(output_table, column.name));
  });
  order.linked_nodes = nodes.size();

  trace_derived_star_columns(scope);
  insert_join_chain(scope);
}

void SelectVisitor::trace_derived_star_columns(Scope& scope) {
  ProjectionIndex& order = projection_index(context(), graph());
  const sqlkit::Expr* query = blocks_.empty() ? nullptr : blocks_.back().query;
  std::vector<LineageNode*> traced_candidates;
  // The children of one parent are in list order already.
  std::size_t parents_with_children = 0;
  // The derived tables this query reads are its scope's own: the outer ones it sees were traced
  // by the queries that read them, which a chain of CTEs would walk again for every link. A
  // derived table's columns are under its table, which differs from its name when the name is
  // taken by a table it reads.
  std::unordered_map<std::string, const TableSource*> derived_by_table;
  for (const auto& [key, source] : scope.tables()) {
    if (!source->is_subquery && !source->is_cte) continue;
    std::set<std::string> parents{source->fqn, text::lower(source->fqn)};
    for (const std::string& parent : parents) {
      if (!derived_by_table.emplace(parent, source).second) continue;
      std::vector<LineageNode*> children = graph().children_of(parent);
      if (!children.empty()) ++parents_with_children;
      traced_candidates.insert(traced_candidates.end(), children.begin(), children.end());
    }
  }
  if (parents_with_children > 1) order.sort_nodes(traced_candidates);
  StarWalk tracing(graph(), query);
  tracing.run(traced_candidates, [&](LineageNode& column) {
    if (graph().is_removed(column) || column.type != NodeType::COLUMN || column.name == "*") {
      return;
    }
    const std::string parent = column.parent_id.value_or("");
    if (parent.empty()) return;
    // A column this walk made lies in a derived table beneath one of the query's, out of its
    // scope: its table's node says what it is.
    const TableSource* source = scope.get_table(parent);
    if (source == nullptr) {
      auto found = derived_by_table.find(parent);
      if (found != derived_by_table.end()) source = found->second;
    }
    if (source == nullptr) {
      const LineageNode* table = graph().get_node_by_fqn(parent);
      if (table == nullptr || (table->type != NodeType::SUBQUERY && table->type != NodeType::CTE)) {
        return;
      }
    } else if (!source->is_subquery && !source->is_cte) {
      return;
    }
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
    if (tracing.loops_into(source_table)) return;
    if (!graph().has_node(source_fqn)) {
      graph().add_node({.type = NodeType::COLUMN,
                        .name = column.name,
                        .fqn = source_fqn,
                        .table = source_table,
                        .parent_id = source_table});
    }
    graph().add_edge({.source_id = source_fqn, .target_id = column.id, .type = EdgeType::DIRECT});
  });
}

}  // namespace ostrel::lineage::resolver
