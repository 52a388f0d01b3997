#pragma once
// The five edge-building patterns every statement visitor shares, so that edges of one kind
// have one shape: expression -> targets, call arguments -> parameters, routine outputs -> caller,
// table -> table (optionally through an intermediate), filter condition -> "*".
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/lineage/models.hpp"
#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/resolved_node.hpp"
#include "ostrel/lineage/resolver/core/scope.hpp"

namespace ostrel::lineage::resolver {

// Start and end of the earliest edge into `source_id` that has a start position: the position
// an edge without SQL text of its own inherits from upstream. Scans the graph's edge list.
std::pair<std::optional<int>, std::optional<int>> propagate_sql_position(
    const LineageGraph& graph, std::string_view source_id);
// The same answer through the builder's index of edges by target.
std::pair<std::optional<int>, std::optional<int>> propagate_sql_position(
    const GraphBuilder& graph, std::string_view source_id);

// Options of `connect_expr_to_target`.
struct ConnectOptions {
  std::optional<EdgeType> default_type{};  // re-types sources that resolved as DIRECT
  std::optional<std::string> condition{};  // for sources without a condition of their own
  Json metadata{};                         // null or an object
};

class BridgeBuilder {
 public:
  // Neither is owned; both live as long as the run.
  BridgeBuilder(ExpressionResolving& expression_resolver, GraphBuilder& graph_builder);

  LineageEdge& add_edge(EdgeSpec spec);

  // Every source to every target, sources merged by node id (a longer transform text wins).
  void connect_expr_to_target(const std::vector<ResolvedNode>& sources,
                              const std::vector<LineageNode*>& targets,
                              const ConnectOptions& options = {});
  // The same for one source and one target, without lists made for the call.
  void connect_expr_to_target(const ResolvedNode& source, const LineageNode& target,
                              const ConnectOptions& options = {});
  // Source i to target i, as far as both lists reach.
  void connect_expr_to_targets_one_to_one(const std::vector<ResolvedNode>& sources,
                                          const std::vector<LineageNode*>& targets,
                                          std::optional<EdgeType> default_type = std::nullopt);
  // Argument i, resolved in `scope`, to parameter i; arguments without a parameter are never
  // resolved.
  void connect_args_to_params(const std::vector<const sqlkit::Expr*>& call_args,
                              const std::vector<LineageNode*>& param_nodes, Scope& scope,
                              std::optional<EdgeType> default_type = std::nullopt);
  // Pairwise when the lists are as long as each other, else every output to every target.
  void connect_func_output_to_caller(const std::vector<LineageNode*>& func_output_nodes,
                                     const std::vector<LineageNode*>& caller_targets,
                                     const std::string& transform_expr = "");
  // Without an intermediate every source column feeds every target column. With one, source i
  // feeds intermediate column i, which feeds target i; the intermediate columns are returned.
  std::vector<LineageNode*> connect_table_to_table(const ColumnMap& source_columns,
                                                   const ColumnMap& target_columns,
                                                   std::optional<EdgeType> edge_type = std::nullopt,
                                                   const std::string& intermediate_name = "");
  // One FILTER edge per source of the condition into the result's star node.
  void connect_filter_condition(const sqlkit::Expr& condition_expr, LineageNode& target_star_node,
                                Scope& scope);

 private:
  // The edges of one merged source: the types and texts of the source, else of the options.
  template <class Targets>
  void add_source_edges(std::string_view source_id, const ResolvedNode& source,
                        const Targets& targets, const ConnectOptions& options);

  ExpressionResolving& resolver_;
  GraphBuilder& graph_;
};

}  // namespace ostrel::lineage::resolver
