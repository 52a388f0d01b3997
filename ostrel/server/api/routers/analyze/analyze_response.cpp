#include "ostrel/server/api/routers/analyze/analyze_response.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ostrel::server::api::routers::analyze {
namespace {

using ostrel::lineage::EdgeType;
using ostrel::lineage::LineageEdge;
using ostrel::lineage::LineageGraph;
using ostrel::lineage::LineageNode;
using ostrel::lineage::NodeType;

template <std::size_t N>
bool is_one_of(NodeType type, const std::array<NodeType, N>& types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

bool is_neighbour_kind(const LineageNode& node) {
  return node.type != NodeType::COLUMN && node.type != NodeType::LITERAL;
}

bool names_itself_as_parent(const LineageNode& node) {
  return node.parent_id && *node.parent_id == node.table && node.table == node.fqn;
}

// The first node of the graph under each key; built once per call.
using FirstNodeIndex = std::unordered_map<std::string_view, const LineageNode*>;

FirstNodeIndex first_node_by_id(const LineageGraph& graph) {
  FirstNodeIndex index;
  index.reserve(graph.nodes.size());
  for (const LineageNode& node : graph.nodes) index.emplace(node.id, &node);
  return index;
}

// The first table or variable whose id or fqn is the key.
FirstNodeIndex first_container_by_id_or_fqn(const LineageGraph& graph) {
  FirstNodeIndex index;
  for (const LineageNode& node : graph.nodes) {
    if (!is_one_of(node.type, _SELF_REF_CONTAINERS)) continue;
    index.emplace(node.id, &node);
    index.emplace(node.fqn, &node);
  }
  return index;
}

const LineageNode* find(const FirstNodeIndex& index, std::string_view key) {
  const auto found = index.find(key);
  return found == index.end() ? nullptr : found->second;
}

class VisibleNodes {
 public:
  void add(const LineageNode& node) {
    nodes_.push_back(&node);
    ids_.insert(node.id);
    members_.insert(&node);
  }
  bool has_id(std::string_view id) const { return ids_.contains(id); }
  bool has(const LineageNode& node) const { return members_.contains(&node); }
  const std::vector<const LineageNode*>& nodes() const { return nodes_; }

 private:
  std::vector<const LineageNode*> nodes_;
  std::unordered_set<std::string_view> ids_;
  std::unordered_set<const LineageNode*> members_;
};

std::unordered_set<std::string_view> trigger_and_rename_ends(const LineageGraph& graph) {
  std::unordered_set<std::string_view> ends;
  for (const LineageEdge& edge : graph.edges) {
    if (edge.type != EdgeType::TRIGGER && edge.type != EdgeType::RENAME) continue;
    ends.insert(edge.source_id);
    ends.insert(edge.target_id);
  }
  return ends;
}

void add_column_containers(const LineageGraph& graph, VisibleNodes& visible) {
  std::vector<std::string_view> container_ids;  // first-seen order
  std::unordered_set<std::string_view> seen;
  for (const LineageNode* node : visible.nodes()) {
    if (node->type != NodeType::COLUMN || !node->parent_id) continue;
    if (seen.insert(*node->parent_id).second) container_ids.push_back(*node->parent_id);
  }
  const FirstNodeIndex containers = first_container_by_id_or_fqn(graph);
  for (std::string_view parent_id : container_ids) {
    if (visible.has_id(parent_id)) continue;
    const LineageNode* container = find(containers, parent_id);
    // A container already shown under another id is not shown twice.
    if (container != nullptr && !visible.has(*container)) visible.add(*container);
  }
}

// One pass over the edges; a node added widens the visible set for the later edges at once.
void add_neighbours(const LineageGraph& graph, const FirstNodeIndex& by_id, bool downstream,
                    VisibleNodes& visible) {
  for (const LineageEdge& edge : graph.edges) {
    const std::string& inside = downstream ? edge.source_id : edge.target_id;
    const std::string& outside = downstream ? edge.target_id : edge.source_id;
    if (!visible.has_id(inside) || visible.has_id(outside)) continue;
    const LineageNode* neighbour = find(by_id, outside);
    if (neighbour != nullptr && is_neighbour_kind(*neighbour)) visible.add(*neighbour);
  }
}

schemas::EdgeOut edge_out(const LineageEdge& edge) {
  auto widen = [](const std::optional<int>& value) {
    return value ? std::optional<std::int64_t>(*value) : std::nullopt;
  };
  return {.id = edge.id,
          .source_id = edge.source_id,
          .target_id = edge.target_id,
          .type = edge.type,
          .transform_expr = edge.transform_expr,
          .sql_start = widen(edge.sql_start),
          .sql_end = widen(edge.sql_end),
          .condition = edge.condition,
          .metadata = edge.metadata};
}

std::vector<schemas::TreeNodeOut> _convert_tree(
    const std::vector<ostrel::lineage::MetadataTreeNode>& nodes) {
  std::vector<schemas::TreeNodeOut> out;
  out.reserve(nodes.size());
  for (const ostrel::lineage::MetadataTreeNode& node : nodes) {
    out.push_back({.type = node.type,
                   .name = node.name,
                   .fqn = node.fqn,
                   .properties = node.properties,
                   .children = _convert_tree(node.children)});
  }
  return out;
}

}  // namespace

schemas::NodeOut node_out(const LineageNode& node) {
  return {.id = node.id,
          .type = node.type,
          .name = node.name,
          .fqn = node.fqn,
          .table = node.table,
          .schema_name = node.schema_name,
          .database = node.database,
          .confidence = node.confidence,
          .parent_id = node.parent_id,
          .data_type = node.data_type,
          .direction = node.direction,
          .is_nullable = node.is_nullable,
          .is_primary_key = node.is_primary_key,
          .is_foreign_key = node.is_foreign_key,
          .is_distribution_key = node.is_distribution_key,
          .is_partition_key = node.is_partition_key,
          .default_value = node.default_value,
          .ordinal = node.ordinal ? std::optional<std::int64_t>(*node.ordinal) : std::nullopt,
          .description = node.description,
          .metadata = node.metadata};
}

schemas::AnalyzeResponse build_analyze_response(const LineageGraph& graph) {
  const std::unordered_set<std::string_view> trigger_rename_ids = trigger_and_rename_ends(graph);

  // Nodes that name themselves as their parent drop out at once, unless a trigger or rename
  // edge touches them.
  VisibleNodes visible;
  for (const LineageNode& node : graph.nodes) {
    const bool selected = node.parent_id || node.type == NodeType::LITERAL ||
                          is_one_of(node.type, _VISIBLE_CONTAINERS) ||
                          trigger_rename_ids.contains(node.id);
    const bool self_referencing = is_one_of(node.type, _SELF_REF_CONTAINERS) &&
                                  names_itself_as_parent(node) &&
                                  !trigger_rename_ids.contains(node.id);
    if (selected && !self_referencing) visible.add(node);
  }
  add_column_containers(graph, visible);

  const FirstNodeIndex by_id = first_node_by_id(graph);
  add_neighbours(graph, by_id, /*downstream=*/true, visible);
  add_neighbours(graph, by_id, /*downstream=*/false, visible);

  schemas::AnalyzeResponse response{.analysis_id = graph.id,
                                    .dialect = graph.dialect,
                                    .sql = graph.sql,
                                    .created_at = graph.created_at,
                                    .metadata_tree = _convert_tree(graph.metadata_tree)};
  response.nodes.reserve(visible.nodes().size());
  for (const LineageNode* node : visible.nodes()) response.nodes.push_back(node_out(*node));
  for (const LineageEdge& edge : graph.edges) {
    if (visible.has_id(edge.source_id) && visible.has_id(edge.target_id)) {
      response.edges.push_back(edge_out(edge));
    }
  }
  for (const ostrel::lineage::Relation& relation : graph.relations) {
    response.relations.push_back({.id = relation.id,
                                  .type = std::string(ostrel::lineage::to_string(relation.type)),
                                  .source_id = relation.source_id,
                                  .target_id = relation.target_id,
                                  .metadata = relation.metadata});
  }
  for (const ostrel::lineage::ParseWarning& warning : graph.warnings) {
    response.warnings.push_back({.code = warning.code,
                                 .message = warning.message,
                                 .sql_fragment = warning.sql_fragment,
                                 .position = warning.position,
                                 .severity = warning.severity});
  }
  return response;
}

}  // namespace ostrel::server::api::routers::analyze
