#include "ostrel/lineage/exporters/analyze_response.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "ostrel/util/flat_map.hpp"
#include "ostrel/util/key_text_hash.hpp"

namespace ostrel::lineage::exporters {
namespace {

using ostrel::lineage::EdgeType;
using ostrel::lineage::LineageEdge;
using ostrel::lineage::LineageGraph;
using ostrel::lineage::LineageNode;
using ostrel::lineage::NodeType;

// One bit per node type, so that a membership test is a shift and a mask.
template <std::size_t N>
constexpr std::uint64_t type_bits(const std::array<NodeType, N>& types) {
  std::uint64_t bits = 0;
  for (NodeType type : types) bits |= std::uint64_t(1) << static_cast<unsigned>(type);
  return bits;
}
constexpr std::uint64_t VISIBLE_CONTAINER_BITS = type_bits(VISIBLE_CONTAINERS);
constexpr std::uint64_t SELF_REF_CONTAINER_BITS = type_bits(SELF_REF_CONTAINERS);

bool has_type_in(NodeType type, std::uint64_t bits) {
  return (bits >> static_cast<unsigned>(type) & 1) != 0;
}

bool is_neighbour_kind(const LineageNode& node) {
  return node.type != NodeType::COLUMN && node.type != NodeType::LITERAL;
}

bool names_itself_as_parent(const LineageNode& node) {
  return node.parent_id && *node.parent_id == node.table && node.table == node.fqn;
}

constexpr std::uint32_t NONE = UINT32_MAX;

// Fewer items than this a thread are worked through on fewer threads.
constexpr std::size_t ITEMS_PER_THREAD = 4096;

// Runs `work(begin, end)` over [0, `count`) cut into one run a thread, the first on this one.
template <class Work>
void in_runs(std::size_t count, unsigned threads, const Work& work) {
  threads = static_cast<unsigned>(
      std::clamp<std::size_t>(count / ITEMS_PER_THREAD + 1, 1, std::max(threads, 1u)));
  std::vector<std::jthread> helpers;
  for (unsigned t = 1; t < threads; ++t) {
    helpers.emplace_back(
        [&work, count, t, threads] { work(count * t / threads, count * (t + 1) / threads); });
  }
  work(0, count / threads);
}

// Every distinct node id numbered once, so that the passes over the edges test flags instead of
// hashing texts; and the graph's first node of each id. With several threads the ids are shared
// out by hash among tables of their own, each filled on a thread, so that the numbers follow no
// order the callers could rely on.
class IdNumbers {
 public:
  IdNumbers(const LineageGraph& graph, unsigned threads)
      : shards_(std::clamp<std::size_t>(graph.nodes.size() / ITEMS_PER_THREAD, 1,
                                        std::clamp(threads, 1u, 255u))) {
    const std::size_t count = graph.nodes.size();
    node_ids_.resize(count);
    // With several shards, each node's shard first, so that a shard's thread skips the others'
    // nodes without hashing them.
    std::vector<std::uint8_t> shard_of_node;
    if (shards_.size() > 1) {
      shard_of_node.resize(count);
      in_runs(count, static_cast<unsigned>(shards_.size()),
              [&](std::size_t begin, std::size_t end) {
                auto node = graph.nodes.begin() + static_cast<std::ptrdiff_t>(begin);
                for (std::size_t i = begin; i < end; ++i, ++node) {
                  shard_of_node[i] =
                      static_cast<std::uint8_t>(shard_of(ostrel::KeyTextHash{}(node->id)));
                }
              });
    }
    const auto number_shard = [&](std::size_t index) {
      Shard& shard = shards_[index];
      shard.numbers.reserve(count / shards_.size() + count / (16 * shards_.size()) + 16);
      auto node = graph.nodes.begin();
      for (std::uint32_t position = 0; position < count; ++position, ++node) {
        if (!shard_of_node.empty() && shard_of_node[position] != index) continue;
        const auto [found, added] =
            shard.numbers.emplace(node->id, static_cast<std::uint32_t>(shard.first.size()));
        if (added) shard.first.push_back(position);
        node_ids_[position] = found.value();  // within the shard until the offsets are known
      }
    };
    {
      std::vector<std::jthread> helpers;
      for (std::size_t index = 1; index < shards_.size(); ++index) {
        helpers.emplace_back(number_shard, index);
      }
      number_shard(0);
    }
    for (Shard& shard : shards_) {
      shard.offset = static_cast<std::uint32_t>(first_.size());
      first_.insert(first_.end(), shard.first.begin(), shard.first.end());
      shard.first = {};
    }
    if (shards_.size() > 1) {
      for (std::size_t position = 0; position < count; ++position) {
        node_ids_[position] += shards_[shard_of_node[position]].offset;
      }
    }
  }
  std::uint32_t of(std::string_view id) const {
    const std::size_t hash = ostrel::KeyTextHash{}(id);
    const Shard& shard = shards_[shard_of(hash)];
    const auto found = shard.numbers.find(id, hash);
    return found == shard.numbers.end() ? NONE : shard.offset + found.value();
  }
  std::uint32_t of_node(std::uint32_t position) const { return node_ids_[position]; }
  std::uint32_t first_node(std::uint32_t id) const { return first_[id]; }
  std::size_t size() const { return first_.size(); }

 private:
  struct Shard {
    ostrel::FlatMap<std::string_view, std::uint32_t, ostrel::KeyTextHash> numbers;
    std::vector<std::uint32_t> first;  // by number within the shard, while numbering
    std::uint32_t offset = 0;          // of the shard's numbers among all
  };

  // The high bits pick the shard; a table places an entry by the low ones.
  std::size_t shard_of(std::size_t hash) const {
    return shards_.size() == 1 ? 0 : (hash >> 40) % shards_.size();
  }

  std::vector<Shard> shards_;
  std::vector<std::uint32_t> node_ids_;  // by node position
  std::vector<std::uint32_t> first_;     // by id number
};

class VisibleNodes {
 public:
  VisibleNodes(const IdNumbers& ids, std::size_t node_count)
      : ids_(ids), shown_id_(ids.size(), 0), shown_node_(node_count, 0) {}

  void add(std::uint32_t position) {
    order_.push_back(position);
    shown_node_[position] = 1;
    shown_id_[ids_.of_node(position)] = 1;
  }
  bool has_id(std::uint32_t id) const { return id != NONE && shown_id_[id] != 0; }
  bool has_node(std::uint32_t position) const { return shown_node_[position] != 0; }
  const std::vector<std::uint32_t>& order() const { return order_; }
  std::vector<std::uint32_t> release_order() && { return std::move(order_); }

 private:
  const IdNumbers& ids_;
  std::vector<char> shown_id_;
  std::vector<char> shown_node_;
  std::vector<std::uint32_t> order_;
};

// The id numbers of each edge's ends, NONE for an id no node has.
struct EdgeEnds {
  std::uint32_t source;
  std::uint32_t target;
};

std::vector<EdgeEnds> edge_ends(const LineageGraph& graph, const IdNumbers& ids, unsigned threads) {
  std::vector<EdgeEnds> ends(graph.edges.size());
  // The lookups only read the index.
  in_runs(ends.size(), threads, [&graph, &ids, &ends](std::size_t begin, std::size_t end) {
    auto edge = graph.edges.begin() + static_cast<std::ptrdiff_t>(begin);
    for (std::size_t i = begin; i < end; ++i, ++edge) {
      ends[i] = {ids.of(edge->source_id), ids.of(edge->target_id)};
    }
  });
  return ends;
}

// By id number: whether a trigger or rename edge ends at a node of that id.
std::vector<char> trigger_and_rename_ends(const LineageGraph& graph, const IdNumbers& ids,
                                          const std::vector<EdgeEnds>& ends) {
  std::vector<char> touched(ids.size(), 0);
  for (std::uint32_t i = 0; i < ends.size(); ++i) {
    const EdgeType type = graph.edges[i].type;
    if (type != EdgeType::TRIGGER && type != EdgeType::RENAME) continue;
    if (ends[i].source != NONE) touched[ends[i].source] = 1;
    if (ends[i].target != NONE) touched[ends[i].target] = 1;
  }
  return touched;
}

// The first table or variable, by node position, whose id or fqn is a given text: by id number
// for the texts that are node ids, by text for the few fqns that are none.
class FirstContainers {
 public:
  FirstContainers(const LineageGraph& graph, const IdNumbers& ids) : by_id_(ids.size(), NONE) {
    for (std::uint32_t position = 0; position < graph.nodes.size(); ++position) {
      const LineageNode& node = graph.nodes[position];
      if (!has_type_in(node.type, SELF_REF_CONTAINER_BITS)) continue;
      keep_first(ids.of_node(position), position);
      if (node.fqn == node.id) continue;
      const std::uint32_t fqn_id = ids.of(node.fqn);
      if (fqn_id != NONE) {
        keep_first(fqn_id, position);
      } else {
        by_other_fqn_.emplace(node.fqn, position);
      }
    }
  }
  std::uint32_t of_id(std::uint32_t id) const { return by_id_[id]; }
  std::uint32_t of_other_text(std::string_view text) const {
    const auto found = by_other_fqn_.find(text);
    return found == by_other_fqn_.end() ? NONE : found.value();
  }

 private:
  void keep_first(std::uint32_t id, std::uint32_t position) {
    if (by_id_[id] == NONE) by_id_[id] = position;
  }

  std::vector<std::uint32_t> by_id_;
  ostrel::FlatMap<std::string_view, std::uint32_t> by_other_fqn_;
};

// A column's parent: its id number, or NONE with the text when no node has that id.
struct ParentRef {
  std::uint32_t id;
  std::string_view text;
};

void add_column_containers(const LineageGraph& graph, const IdNumbers& ids, VisibleNodes& visible) {
  std::vector<ParentRef> parents;  // first-seen order
  std::vector<char> seen_id(ids.size(), 0);
  ostrel::FlatSet<std::string_view> seen_other;
  // Columns of one container mostly stand together: a parent equal to the last one is not
  // looked up again.
  std::string_view last_parent;
  bool any_parent = false;
  for (std::uint32_t position : visible.order()) {
    const LineageNode& node = graph.nodes[position];
    if (node.type != NodeType::COLUMN || !node.parent_id) continue;
    const std::string_view parent = *node.parent_id;
    if (any_parent && parent == last_parent) continue;
    last_parent = parent;
    any_parent = true;
    const std::uint32_t id = ids.of(parent);
    const bool first_seen =
        id != NONE ? !std::exchange(seen_id[id], 1) : seen_other.insert(parent).second;
    if (first_seen) parents.push_back({id, parent});
  }
  if (parents.empty()) return;
  const FirstContainers containers(graph, ids);
  for (const ParentRef& parent : parents) {
    if (visible.has_id(parent.id)) continue;
    const std::uint32_t found =
        parent.id != NONE ? containers.of_id(parent.id) : containers.of_other_text(parent.text);
    // A container already shown under another id is not shown twice.
    if (found != NONE && !visible.has_node(found)) visible.add(found);
  }
}

// One pass over the edges; a node added widens the visible set for the later edges at once.
void add_neighbours(const LineageGraph& graph, const IdNumbers& ids,
                    const std::vector<EdgeEnds>& ends, bool downstream, VisibleNodes& visible) {
  for (const EdgeEnds& edge : ends) {
    const std::uint32_t inside = downstream ? edge.source : edge.target;
    const std::uint32_t outside = downstream ? edge.target : edge.source;
    if (outside == NONE || !visible.has_id(inside) || visible.has_id(outside)) continue;
    const std::uint32_t neighbour = ids.first_node(outside);
    if (is_neighbour_kind(graph.nodes[neighbour])) visible.add(neighbour);
  }
}

EdgeOut edge_out(const LineageEdge& edge) {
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

std::vector<TreeNodeOut> _convert_tree(
    const std::vector<ostrel::lineage::MetadataTreeNode>& nodes) {
  std::vector<TreeNodeOut> out;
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

Selection select_shown(const LineageGraph& graph, unsigned threads) {
  const IdNumbers ids(graph, threads);
  const std::vector<EdgeEnds> ends = edge_ends(graph, ids, threads);
  const std::vector<char> trigger_or_rename_end = trigger_and_rename_ends(graph, ids, ends);

  // Nodes that name themselves as their parent drop out at once, unless a trigger or rename
  // edge touches them. Each node is judged alone, so the judging is shared out.
  std::vector<char> selected(graph.nodes.size(), 0);
  in_runs(selected.size(), threads, [&](std::size_t begin, std::size_t end) {
    auto node = graph.nodes.begin() + static_cast<std::ptrdiff_t>(begin);
    for (std::size_t position = begin; position < end; ++position, ++node) {
      const bool touched = trigger_or_rename_end[ids.of_node(position)] != 0;
      const bool chosen = node->parent_id || node->type == NodeType::LITERAL ||
                          has_type_in(node->type, VISIBLE_CONTAINER_BITS) || touched;
      const bool self_referencing = has_type_in(node->type, SELF_REF_CONTAINER_BITS) &&
                                    names_itself_as_parent(*node) && !touched;
      selected[position] = chosen && !self_referencing;
    }
  });
  VisibleNodes visible(ids, graph.nodes.size());
  for (std::uint32_t position = 0; position < selected.size(); ++position) {
    if (selected[position]) visible.add(position);
  }
  add_column_containers(graph, ids, visible);
  add_neighbours(graph, ids, ends, /*downstream=*/true, visible);
  add_neighbours(graph, ids, ends, /*downstream=*/false, visible);

  Selection shown;
  shown.edges.reserve(ends.size());
  for (std::uint32_t i = 0; i < ends.size(); ++i) {
    if (visible.has_id(ends[i].source) && visible.has_id(ends[i].target)) shown.edges.push_back(i);
  }
  shown.nodes = std::move(visible).release_order();
  return shown;
}

// Everything of the result but its nodes and edges.
AnalyzeResponse response_without_records(const LineageGraph& graph) {
  AnalyzeResponse response{.analysis_id = graph.id,
                           .dialect = graph.dialect,
                           .sql = graph.sql,
                           .created_at = graph.created_at,
                           .metadata_tree = _convert_tree(graph.metadata_tree)};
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

AnalyzeResponse build_response(const LineageGraph& graph) {
  const Selection shown = select_shown(graph, 1);
  AnalyzeResponse response = response_without_records(graph);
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

NodeOut node_out(const LineageNode& node) {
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

AnalyzeResponse build_analyze_response(const LineageGraph& graph) { return build_response(graph); }

ShownGraph shown_graph(const LineageGraph& graph, const ShownGraphOptions& options) {
  Selection shown = select_shown(graph, result_threads(options.threads));
  return {.graph = &graph,
          .nodes = std::move(shown.nodes),
          .edges = std::move(shown.edges),
          .rest = response_without_records(graph)};
}

unsigned result_threads(unsigned asked) {
  constexpr unsigned MAX_THREADS = 8;
  return std::min({asked, std::max(1u, std::thread::hardware_concurrency()), MAX_THREADS});
}

}  // namespace ostrel::lineage::exporters
