/*
 * Draws lineage edges from resolved expressions, routine outputs and column maps, all written
 * through the graph builder's add_edge. The expression patterns differ in how they use a default
 * type: connect_expr_to_target lets it replace DIRECT, while the one-to-one and argument patterns
 * use it only for a source without a type. Positions are looked up among edges already in the
 * graph, so the edges that feed a node have to be written before those that leave it. Between
 * calls the class keeps nothing but its two references.
 */
#include "ostrel/lineage/resolver/core/bridge_builder.hpp"

#include <unordered_map>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// The source's own type wins, even DIRECT; the default only fills a missing one, and DIRECT stands
// in when both are missing.
EdgeType own_or_default(const ResolvedNode& source, std::optional<EdgeType> default_type) {
  if (source.edge_type.has_value()) return *source.edge_type;
  return default_type.value_or(EdgeType::DIRECT);
}

}  // namespace

// The first match in list order wins and edges without a start are passed over: with an
// unpositioned edge, then 10-20, then 30-40 into the same node, the answer is 10-20.
std::pair<std::optional<int>, std::optional<int>> propagate_sql_position(
    const LineageGraph& graph, std::string_view source_id) {
  for (const LineageEdge& edge : graph.edges) {
    // Tests for presence, so a start of 0 counts. The end is handed on as it is and may be null.
    if (edge.target_id == source_id && edge.sql_start.has_value()) {
      return {edge.sql_start, edge.sql_end};
    }
  }
  return {std::nullopt, std::nullopt};
}

std::pair<std::optional<int>, std::optional<int>> propagate_sql_position(
    const GraphBuilder& graph, std::string_view source_id) {
  // Null covers both a node with no incoming edge and one whose incoming edges have no start.
  const LineageEdge* edge = graph.first_positioned_edge_into(source_id);
  if (edge == nullptr) return {std::nullopt, std::nullopt};
  return {edge->sql_start, edge->sql_end};
}

BridgeBuilder::BridgeBuilder(ExpressionResolving& expression_resolver, GraphBuilder& graph_builder)
    : resolver_(expression_resolver), graph_(graph_builder) {}

LineageEdge& BridgeBuilder::add_edge(EdgeSpec spec) { return graph_.add_edge(std::move(spec)); }

void BridgeBuilder::connect_expr_to_target(const std::vector<ResolvedNode>& sources,
                                           const std::vector<LineageNode*>& targets,
                                           const ConnectOptions& options) {
  if (sources.empty() || targets.empty()) return;
  // A single source has nothing to merge with, so it skips the lists below.
  if (sources.size() == 1) {
    add_source_edges(sources.front().node->id, sources.front(), targets, options);
    return;
  }
  // One entry per node, at its first sighting. Expressions read few sources, so a scan of the
  // kept ones costs less than hashing; long lists get an index.
  std::vector<std::pair<std::string_view, const ResolvedNode*>> merged;
  // Holds places in merged rather than pointers, because merged may reallocate as it grows. It
  // also serves as the switch: while it is empty, lookups scan.
  std::unordered_map<std::string_view, std::size_t> places;
  constexpr std::size_t kScannedSources = 16;
  // The result points into merged and holds only until the next emplace_back; the loop below uses
  // it before adding anything.
  auto kept_for = [&](std::string_view id) -> const ResolvedNode** {
    if (places.empty()) {
      for (auto& [kept_id, kept] : merged) {
        if (kept_id == id) return &kept;
      }
      return nullptr;
    }
    auto found = places.find(id);
    return found == places.end() ? nullptr : &merged[found->second].second;
  };
  for (const ResolvedNode& source : sources) {
    std::string_view id = source.node->id;
    const ResolvedNode** kept = kept_for(id);
    // A repeated node keeps its place in the order, but a longer text replaces the whole record,
    // so type and condition change with it. Length is taken by text::length and a tie keeps the
    // earlier record.
    if (kept == nullptr) {
      merged.emplace_back(id, &source);
      if (!places.empty()) {
        places.emplace(id, merged.size() - 1);
      } else if (merged.size() == kScannedSources) {
        // Runs once, when the 16th distinct node is kept, and files all 16; from then on each new
        // node has to be added to the index too, or its repeats would be missed.
        for (std::size_t i = 0; i < merged.size(); ++i) places.emplace(merged[i].first, i);
      }
    } else if (source.transform_expr != (*kept)->transform_expr &&
               text::length(source.transform_expr) > text::length((*kept)->transform_expr)) {
      *kept = &source;
    }
  }
  // Edges are written only after the merge is done, since a later source may still replace an
  // earlier one.
  for (const auto& [id, source] : merged) add_source_edges(id, *source, targets, options);
}

void BridgeBuilder::connect_expr_to_target(const ResolvedNode& source, const LineageNode& target,
                                           const ConnectOptions& options) {
  // A one-element array on the stack lets both overloads share the template, so their edges follow
  // the same rules.
  const LineageNode* targets[] = {&target};
  add_source_edges(source.node->id, source, targets, options);
}

template <class Targets>
void BridgeBuilder::add_source_edges(std::string_view source_id, const ResolvedNode& source,
                                     const Targets& targets, const ConnectOptions& options) {
  // With a default of JOIN, a DIRECT or untyped source becomes JOIN and an AGGREGATION stays as it
  // is. Without a default an untyped source becomes DIRECT.
  EdgeType type = options.default_type.has_value() && source.edge_type == EdgeType::DIRECT
                      ? *options.default_type
                      : own_or_default(source, options.default_type);
  bool own_condition = !source.condition.empty();
  // Only an object with at least one key is passed on; otherwise the edge gets a null Json.
  bool has_metadata = options.metadata.is_object() && !options.metadata.empty();
  for (const LineageNode* target : targets) {
    graph_.add_edge(
        {.source_id = std::string(source_id),
         .target_id = target->id,
         .type = type,
         .transform_expr = source.transform_expr,
         .condition = own_condition ? std::optional(source.condition) : options.condition,
         .metadata = has_metadata ? options.metadata : Json()});
  }
}

void BridgeBuilder::connect_expr_to_targets_one_to_one(const std::vector<ResolvedNode>& sources,
                                                       const std::vector<LineageNode*>& targets,
                                                       std::optional<EdgeType> default_type) {
  // Stops at the shorter list, so surplus sources or targets get no edge. Sources are not merged
  // here, because their index is what pairs them.
  for (std::size_t i = 0; i < targets.size() && i < sources.size(); ++i) {
    graph_.add_edge({.source_id = sources[i].node->id,
                     .target_id = targets[i]->id,
                     .type = own_or_default(sources[i], default_type),
                     .transform_expr = sources[i].transform_expr});
  }
}

void BridgeBuilder::connect_args_to_params(const std::vector<const sqlkit::Expr*>& call_args,
                                           const std::vector<LineageNode*>& param_nodes,
                                           Scope& scope, std::optional<EdgeType> default_type) {
  for (std::size_t i = 0; i < call_args.size() && i < param_nodes.size(); ++i) {
    // One argument may read several columns, and each of them feeds the same parameter.
    for (const ResolvedNode& source : resolver_.resolve(call_args[i], scope)) {
      graph_.add_edge({.source_id = source.node->id,
                       .target_id = param_nodes[i]->id,
                       .type = own_or_default(source, default_type),
                       .transform_expr = source.transform_expr});
    }
  }
}

void BridgeBuilder::connect_func_output_to_caller(
    const std::vector<LineageNode*>& func_output_nodes,
    const std::vector<LineageNode*>& caller_targets, const std::string& transform_expr) {
  auto connect = [&](const LineageNode* output, const LineageNode* target) {
    graph_.add_edge({.source_id = output->id,
                     .target_id = target->id,
                     .type = EdgeType::TRANSFORM,
                     .transform_expr = transform_expr});
  };
  // Equal counts are taken as a column-by-column match; any other count gives no pairing to rely
  // on, so 2 outputs and 3 targets give 6 edges.
  if (func_output_nodes.size() == caller_targets.size()) {
    for (std::size_t i = 0; i < func_output_nodes.size(); ++i) {
      connect(func_output_nodes[i], caller_targets[i]);
    }
    return;
  }
  for (const LineageNode* output : func_output_nodes) {
    for (const LineageNode* target : caller_targets) connect(output, target);
  }
}

std::vector<LineageNode*> BridgeBuilder::connect_table_to_table(
    const ColumnMap& source_columns, const ColumnMap& target_columns,
    std::optional<EdgeType> edge_type, const std::string& intermediate_name) {
  EdgeType type = edge_type.value_or(EdgeType::DIRECT);
  std::vector<LineageNode*> intermediates;
  // No position is looked up on this path, and the returned list is empty because no nodes are
  // made.
  if (intermediate_name.empty()) {
    for (const auto& [source_name, source] : source_columns) {
      for (const auto& [target_name, target] : target_columns) {
        graph_.add_edge({.source_id = source->id, .target_id = target->id, .type = type});
      }
    }
    return intermediates;
  }
  // The columns below name this node as their parent through the same text.
  graph_.add_node({.type = NodeType::SUBQUERY,
                   .name = intermediate_name,
                   .fqn = intermediate_name,
                   .table = intermediate_name});
  for (const auto& [column, source] : source_columns) {
    LineageNode& intermediate = graph_.add_node({.type = NodeType::COLUMN,
                                                 .name = column,
                                                 .fqn = intermediate_name + "." + column,
                                                 .table = intermediate_name,
                                                 .parent_id = intermediate_name});
    // The pointer is kept while later columns are added and is then returned, so nodes must not
    // move when the graph grows.
    intermediates.push_back(&intermediate);
    auto [start, end] = propagate_sql_position(graph_, source->id);
    graph_.add_edge({.source_id = source->id,
                     .target_id = intermediate.id,
                     .type = type,
                     .sql_start = start,
                     .sql_end = end});
  }
  // Pairs by the iteration order of the two maps, not by column name. Targets beyond the last
  // intermediate get no edge, and surplus intermediates feed nothing.
  std::size_t position = 0;
  for (const auto& [target_name, target] : target_columns) {
    if (position < intermediates.size()) {
      const LineageNode* intermediate = intermediates[position];
      // Reads the position from the edge the first loop wrote into this intermediate, so that loop
      // has to finish first.
      auto [start, end] = propagate_sql_position(graph_, intermediate->id);
      graph_.add_edge({.source_id = intermediate->id,
                       .target_id = target->id,
                       .type = type,
                       .sql_start = start,
                       .sql_end = end});
    }
    ++position;
  }
  return intermediates;
}

void BridgeBuilder::connect_filter_condition(const sqlkit::Expr& condition_expr,
                                             LineageNode& target_star_node, Scope& scope) {
  std::vector<ResolvedNode> sources = resolver_.resolve(&condition_expr, scope);
  // The text of the whole condition goes on each edge. The source's own type, transform text and
  // condition are not used, so an aggregate in a HAVING still gives a FILTER edge.
  std::string condition = resolver_.expr_sql_text(condition_expr);
  for (const ResolvedNode& source : sources) {
    graph_.add_edge({.source_id = source.node->id,
                     .target_id = target_star_node.id,
                     .type = EdgeType::FILTER,
                     .condition = condition});
  }
}

}  // namespace ostrel::lineage::resolver
