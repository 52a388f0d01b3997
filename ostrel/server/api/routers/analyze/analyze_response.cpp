/*
 * Picks the nodes and edges of a lineage graph that a reader sees and turns them into the analysis
 * result. select_shown works on positions in the graph and widens one VisibleNodes set step by
 * step, so the order of its passes decides what is shown. build_analyze_response copies the chosen
 * records, while shown_graph hands out positions and a pointer to the graph; both use the same
 * selection and so agree. The lookup tables hold views of the graph's own texts, so the graph must
 * stay alive and unchanged while they are in use.
 */
#include "ostrel/server/api/routers/analyze/analyze_response.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/util/flat_map.hpp"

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

// Literals are all shown by the first pass already, so what this keeps out in practice is columns
// without a parent: an edge alone does not bring them in.
bool is_neighbour_kind(const LineageNode& node) {
  return node.type != NodeType::COLUMN && node.type != NodeType::LITERAL;
}

// All three texts must agree. A node whose parent_id, table and fqn are all "sales.orders" names
// itself; one with parent_id "sales" and fqn "sales.orders" does not.
bool names_itself_as_parent(const LineageNode& node) {
  return node.parent_id && *node.parent_id == node.table && node.table == node.fqn;
}

// Stands for an id that no node has. It is no valid index, so it must be ruled out before a number
// is used to look into the vectors.
constexpr std::uint32_t NONE = UINT32_MAX;

// Every distinct node id numbered once, so that the passes over the edges test flags instead of
// hashing texts; and the graph's first node of each id.
class IdNumbers {
 public:
  // For nodes with the ids a, b, a the numbers by position are 0, 1, 0 and the first positions are
  // 0, 1: a repeated id keeps its first number and its first node.
  explicit IdNumbers(const LineageGraph& graph) {
    number_of_.reserve(graph.nodes.size());
    node_ids_.reserve(graph.nodes.size());
    for (std::uint32_t position = 0; position < graph.nodes.size(); ++position) {
      // The size of first_ is the next free number; emplace ignores it when the id is already
      // known.
      const auto [found, added] =
          number_of_.emplace(graph.nodes[position].id, static_cast<std::uint32_t>(first_.size()));
      if (added) first_.push_back(position);
      node_ids_.push_back(found.value());
    }
  }
  std::uint32_t of(std::string_view id) const {
    const auto found = number_of_.find(id);
    return found == number_of_.end() ? NONE : found.value();
  }
  std::uint32_t of_node(std::uint32_t position) const { return node_ids_[position]; }
  std::uint32_t first_node(std::uint32_t id) const { return first_[id]; }
  std::size_t size() const { return first_.size(); }

 private:
  ostrel::FlatMap<std::string_view, std::uint32_t> number_of_;
  std::vector<std::uint32_t> node_ids_;  // by node position
  std::vector<std::uint32_t> first_;     // by id number
};

// The growing set of shown nodes, flagged both by position and by id number, because several nodes
// may share an id. The order of adding is the order of the output. add does not look for repeats:
// callers must not add the same position twice, or the node would be listed twice.
class VisibleNodes {
 public:
  VisibleNodes(const IdNumbers& ids, std::size_t node_count)
      : ids_(ids), shown_id_(ids.size(), 0), shown_node_(node_count, 0) {}

  void add(std::uint32_t position) {
    order_.push_back(position);
    shown_node_[position] = 1;
    shown_id_[ids_.of_node(position)] = 1;
  }
  // The test for NONE comes first, so edge ends without a node can be asked about without reading
  // past the flags.
  bool has_id(std::uint32_t id) const { return id != NONE && shown_id_[id] != 0; }
  bool has_node(std::uint32_t position) const { return shown_node_[position] != 0; }
  const std::vector<std::uint32_t>& order() const { return order_; }

 private:
  const IdNumbers& ids_;
  std::vector<char> shown_id_;
  std::vector<char> shown_node_;
  std::vector<std::uint32_t> order_;
};

ostrel::FlatSet<std::string_view> trigger_and_rename_ends(const LineageGraph& graph) {
  ostrel::FlatSet<std::string_view> ends;
  for (const LineageEdge& edge : graph.edges) {
    if (edge.type != EdgeType::TRIGGER && edge.type != EdgeType::RENAME) continue;
    ends.insert(edge.source_id);
    ends.insert(edge.target_id);
  }
  return ends;
}

// The first table or variable whose id or fqn is the key, by node position.
ostrel::FlatMap<std::string_view, std::uint32_t> first_container_by_id_or_fqn(
    const LineageGraph& graph) {
  ostrel::FlatMap<std::string_view, std::uint32_t> index;
  for (std::uint32_t position = 0; position < graph.nodes.size(); ++position) {
    const LineageNode& node = graph.nodes[position];
    if (!is_one_of(node.type, _SELF_REF_CONTAINERS)) continue;
    // emplace leaves an existing key alone, so the earlier node wins even across the two kinds of
    // key: if node 3 has the fqn "db.t" and node 7 the id "db.t", the key gives 3.
    index.emplace(node.id, position);
    index.emplace(node.fqn, position);
  }
  return index;
}

void add_column_containers(const LineageGraph& graph, const IdNumbers& ids, VisibleNodes& visible) {
  std::vector<std::string_view> container_ids;  // first-seen order
  ostrel::FlatSet<std::string_view> seen;
  // The parents are collected first and added afterwards, because adding appends to the very
  // vector this loop walks and could invalidate its iterators.
  for (std::uint32_t position : visible.order()) {
    const LineageNode& node = graph.nodes[position];
    if (node.type != NodeType::COLUMN || !node.parent_id) continue;
    if (seen.insert(*node.parent_id).second) container_ids.push_back(*node.parent_id);
  }
  // Without a column that has a parent, the index over all nodes need not be built.
  if (container_ids.empty()) return;
  const auto containers = first_container_by_id_or_fqn(graph);
  for (std::string_view parent_id : container_ids) {
    if (visible.has_id(ids.of(parent_id))) continue;
    // The parent may be named by id or by fqn. Only tables and variables are in the index, so a
    // parent of another type that is not yet shown stays out. A table dropped for naming itself as
    // parent can come back here.
    const auto found = containers.find(parent_id);
    // A container already shown under another id is not shown twice.
    if (found != containers.end() && !visible.has_node(found.value())) visible.add(found.value());
  }
}

// The id numbers of each edge's ends, NONE for an id no node has.
struct EdgeEnds {
  std::uint32_t source;
  std::uint32_t target;
};

// One pass over the edges; a node added widens the visible set for the later edges at once.
void add_neighbours(const LineageGraph& graph, const IdNumbers& ids,
                    const std::vector<EdgeEnds>& ends, bool downstream, VisibleNodes& visible) {
  // The order of the edges matters. With a shown, going downstream over a->b, b->c adds both b and
  // c; over b->c, a->b it adds only b, since b was not yet shown when its own edge was met.
  for (const EdgeEnds& edge : ends) {
    const std::uint32_t inside = downstream ? edge.source : edge.target;
    const std::uint32_t outside = downstream ? edge.target : edge.source;
    if (outside == NONE || !visible.has_id(inside) || visible.has_id(outside)) continue;
    // An edge names only an id, so where several nodes share it the first one is shown for all of
    // them.
    const std::uint32_t neighbour = ids.first_node(outside);
    if (is_neighbour_kind(graph.nodes[neighbour])) visible.add(neighbour);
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

// Copies the tree depth first, calling itself once for each node; an empty list of children ends
// the descent.
std::vector<schemas::TreeNodeOut> _convert_tree(
    const std::vector<ostrel::lineage::MetadataTreeNode>& nodes) {
  std::vector<schemas::TreeNodeOut> out;
  out.reserve(nodes.size());
  for (const auto& node : nodes) {
    out.push_back({.type = node.type,
                   .name = node.name,
                   .fqn = node.fqn,
                   .properties = node.properties,
                   .children = _convert_tree(node.children)});
  }
  return out;
}

// The positions of the nodes a reader sees, in the order shown, and of the edges between them.
struct Selection {
  std::vector<std::uint32_t> nodes;
  std::vector<std::uint32_t> edges;
};

// Builds the selection in four steps: nodes chosen on their own merits, containers of the shown
// columns, neighbours downstream, then neighbours upstream. Edges are picked last, when the set no
// longer changes.
Selection select_shown(const LineageGraph& graph) {
  const ostrel::FlatSet<std::string_view> trigger_rename_ids = trigger_and_rename_ends(graph);
  const IdNumbers ids(graph);

  // Nodes that name themselves as their parent drop out at once, unless a trigger or rename
  // edge touches them.
  VisibleNodes visible(ids, graph.nodes.size());
  for (std::uint32_t position = 0; position < graph.nodes.size(); ++position) {
    const LineageNode& node = graph.nodes[position];
    // A plain table without a parent passes none of these tests unless a trigger or rename edge
    // touches it; it can still come in later through a column or a neighbour.
    const bool selected = node.parent_id || node.type == NodeType::LITERAL ||
                          is_one_of(node.type, _VISIBLE_CONTAINERS) ||
                          trigger_rename_ids.contains(node.id);
    const bool self_referencing = is_one_of(node.type, _SELF_REF_CONTAINERS) &&
                                  names_itself_as_parent(node) &&
                                  !trigger_rename_ids.contains(node.id);
    if (selected && !self_referencing) visible.add(position);
  }
  // Comes before the neighbour passes so that edges of the containers added here are followed too.
  add_column_containers(graph, ids, visible);

  // The ids are looked up once and reused by both neighbour passes and the final loop. Entry i
  // belongs to graph.edges[i], which is why i can be stored as the edge's position.
  std::vector<EdgeEnds> ends;
  ends.reserve(graph.edges.size());
  for (const LineageEdge& edge : graph.edges) {
    ends.push_back({ids.of(edge.source_id), ids.of(edge.target_id)});
  }
  add_neighbours(graph, ids, ends, /*downstream=*/true, visible);
  // Starts from the set the downstream pass has widened, but what it adds is not followed
  // downstream again. With a shown and the edges a->b, x->b, x->y, the first pass adds b, this one
  // adds x, and y stays out.
  add_neighbours(graph, ids, ends, /*downstream=*/false, visible);

  Selection shown{.nodes = visible.order(), .edges = {}};
  for (std::uint32_t i = 0; i < ends.size(); ++i) {
    if (visible.has_id(ends[i].source) && visible.has_id(ends[i].target)) shown.edges.push_back(i);
  }
  return shown;
}

// Everything of the result but its nodes and edges.
schemas::AnalyzeResponse response_without_records(const LineageGraph& graph) {
  schemas::AnalyzeResponse response{.analysis_id = graph.id,
                                    .dialect = graph.dialect,
                                    .sql = graph.sql,
                                    .created_at = graph.created_at,
                                    .metadata_tree = _convert_tree(graph.metadata_tree)};
  // Relations and warnings are copied whole, without regard to the selection, so a relation may
  // name an id that is not among the shown nodes.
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

schemas::AnalyzeResponse build_response(const LineageGraph& graph) {
  const Selection shown = select_shown(graph);
  schemas::AnalyzeResponse response = response_without_records(graph);
  response.nodes.reserve(shown.nodes.size());
  for (std::uint32_t position : shown.nodes) {
    response.nodes.push_back(node_out(graph.nodes[position]));
  }
  response.edges.reserve(shown.edges.size());
  for (std::uint32_t position : shown.edges) {
    response.edges.push_back(edge_out(graph.edges[position]));
  }
  return response;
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
  return build_response(graph);
}

// Copies no node or edge records: the result points to the graph, which must outlive it, and its
// positions are valid only while the graph's vectors stay as they are.
ShownGraph shown_graph(const LineageGraph& graph) {
  Selection shown = select_shown(graph);
  return {.graph = &graph,
          .nodes = std::move(shown.nodes),
          .edges = std::move(shown.edges),
          .rest = response_without_records(graph)};
}

}  // namespace ostrel::server::api::routers::analyze
