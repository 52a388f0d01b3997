// The list indexes: live nodes by table and parent, live edges by either end and by type, each
// answer in list order, and the recorder of what a visit handed out.
#include <algorithm>
#include <deque>
#include <utility>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Brings one index up to its list, and the list's ordinals first: the others catch up when they
// are asked, so that a run asking only by target pays for no other index.
template <typename Entry, typename Index>
void catch_up(std::deque<Entry>& list, ListOrdinals<Entry>& ordinals, Index& index) {
  // Ordinals go first because the index files only up to their count and orders its buckets by the
  // positions they write. The other way round, entries added since the last question would be
  // missed.
  ordinals.catch_up(list);
  index.catch_up(list, ordinals);
}

}  // namespace

// Forgets the numbering and the filings together, so the next question starts again from the front
// of the list. An index that kept its count while its list was replaced would skip the entries
// below that count and hand out pointers to old ones.
void GraphBuilder::reset_lists() const {
  node_ordinals_.reset();
  edge_ordinals_.reset();
  nodes_by_table_.reset();
  nodes_by_parent_.reset();
  columns_by_name_.reset();
  columns_by_table_and_name_.reset();
  tables_by_name_.reset();
  edges_by_source_.reset();
  edges_by_target_.reset();
  edges_by_type_.reset();
}

// Numbers newly appended nodes before answering, so a node added a moment ago has a position. A
// node that does not stand in the graph's list gives nothing.
std::optional<std::size_t> GraphBuilder::list_position(const LineageNode& node) const {
  node_ordinals_.catch_up(graph_.nodes);
  return node_ordinals_.of(node);
}

std::optional<std::size_t> GraphBuilder::list_position(const LineageEdge& edge) const {
  edge_ordinals_.catch_up(graph_.edges);
  return edge_ordinals_.of(edge);
}

// The name must come lower-cased, since the index compares it byte for byte with the lower-cased
// text of each node.
std::vector<LineageNode*> GraphBuilder::columns_named(std::string_view lowered_name) const {
  catch_up(graph_.nodes, node_ordinals_, columns_by_name_);
  return columns_by_name_.find(lowered_name,
                               [this](const LineageNode& node) { return !is_removed(node); });
}

// Where columns of a table differ only in case, the earliest live one in the list wins: with
// t.Amount before t.AMOUNT the answer is t.Amount until it is removed, then t.AMOUNT.
LineageNode* GraphBuilder::column_of_table_in_any_case(std::string_view table,
                                                       std::string_view lowered_name) const {
  catch_up(graph_.nodes, node_ordinals_, columns_by_table_and_name_);
  return columns_by_table_and_name_.find_first(
      table_column_key(table, lowered_name),
      [this](const LineageNode& node) { return !is_removed(node); });
}

// The text matched is the whole lower-cased fqn, not the bare name: a table S.A is found by "s.a".
std::vector<LineageNode*> GraphBuilder::tables_named_in_any_case(
    std::string_view lowered_name) const {
  catch_up(graph_.nodes, node_ordinals_, tables_by_name_);
  return tables_by_name_.find(lowered_name,
                              [this](const LineageNode& node) { return !is_removed(node); });
}

std::vector<LineageNode*> GraphBuilder::nodes_of_table(std::string_view table) const {
  catch_up(graph_.nodes, node_ordinals_, nodes_by_table_);
  return nodes_by_table_.find(table, [this](const LineageNode& node) { return !is_removed(node); });
}

std::vector<LineageNode*> GraphBuilder::children_of(std::string_view parent_id) const {
  catch_up(graph_.nodes, node_ordinals_, nodes_by_parent_);
  return nodes_by_parent_.find(parent_id,
                               [this](const LineageNode& node) { return !is_removed(node); });
}

std::vector<LineageEdge*> GraphBuilder::edges_from(std::string_view source_id) const {
  catch_up(graph_.edges, edge_ordinals_, edges_by_source_);
  return edges_by_source_.find(source_id,
                               [this](const LineageEdge& edge) { return !is_removed(edge); });
}

std::vector<LineageEdge*> GraphBuilder::edges_to(std::string_view target_id) const {
  catch_up(graph_.edges, edge_ordinals_, edges_by_target_);
  return edges_by_target_.find(target_id,
                               [this](const LineageEdge& edge) { return !is_removed(edge); });
}

// Walks only the edges into the target and stops at the first whose source and type match too, so
// the question needs no index of its own.
bool GraphBuilder::has_edge(std::string_view source_id, std::string_view target_id,
                            std::string_view edge_type) const {
  catch_up(graph_.edges, edge_ordinals_, edges_by_target_);
  return edges_by_target_.find_first(target_id, [&](const LineageEdge& edge) {
    return !is_removed(edge) && edge.source_id == source_id && to_string(edge.type) == edge_type;
  }) != nullptr;
}

// First means first in the list, not lowest in the SQL: if the edges into a target start at
// nothing, 40 and 12, the one at 40 is returned.
const LineageEdge* GraphBuilder::first_positioned_edge_into(std::string_view target_id) const {
  catch_up(graph_.edges, edge_ordinals_, edges_by_target_);
  return edges_by_target_.find_first(target_id, [this](const LineageEdge& edge) {
    return !is_removed(edge) && edge.sql_start.has_value();
  });
}

std::vector<LineageEdge*> GraphBuilder::edges_of_type(EdgeType type) const {
  catch_up(graph_.edges, edge_ordinals_, edges_by_type_);
  return edges_by_type_.find(to_string(type),
                             [this](const LineageEdge& edge) { return !is_removed(edge); });
}

// Only adds: a child whose parents change later stays filed here, and tables_inheriting checks its
// metadata again when reading.
void GraphBuilder::file_inheriting_table(LineageNode& child, std::string_view parent_fqn) {
  std::vector<LineageNode*>& filed = inheriting_tables_[text::lower(parent_fqn)];
  if (std::find(filed.begin(), filed.end(), &child) == filed.end()) filed.push_back(&child);
}

// Looks only among the children filed under this parent, so a table that names the parent in its
// metadata but was not filed is not found.
std::vector<LineageNode*> GraphBuilder::tables_inheriting(std::string_view parent_fqn) const {
  std::string wanted = text::lower(parent_fqn);
  auto filed = inheriting_tables_.find(wanted);
  if (filed == inheriting_tables_.end()) return {};
  auto names_parent = [&](const LineageNode& node) {
    auto parents = node.metadata.find("inherits_from");
    if (parents == node.metadata.end()) return false;
    auto matches = [&](const Json& parent) {
      // The kind is tested before the value is read as a string, so a number or null among the
      // parents is simply no match.
      return parent.is_string() && text::lower(parent.get<std::string>()) == wanted;
    };
    if (parents->is_string()) return matches(*parents);
    return parents->is_array() && std::any_of(parents->begin(), parents->end(), matches);
  };
  std::vector<LineageNode*> found;
  for (LineageNode* node : filed->second) {
    // names_parent comes last because it looks up a key, which needs metadata that is an object.
    if (node->type == NodeType::TABLE && !is_removed(*node) && node->metadata.is_object() &&
        names_parent(*node)) {
      found.push_back(node);
    }
  }
  // Children were filed in the order of the calls, so sorting by position restores list order. A
  // node without a position would sort before those that have one.
  std::sort(found.begin(), found.end(), [this](const LineageNode* a, const LineageNode* b) {
    return list_position(*a) < list_position(*b);
  });
  return found;
}

// Must run right after an edge is appended, when size() - 1 is the count before it; on an empty
// list that would wrap. With five edges, an index that has filed four takes the fifth now, while
// one that has filed two or none waits until it is asked.
void GraphBuilder::file_new_edge() {
  // Filed now, while its texts are in cache, it lands where catching up would put it; indexes
  // not in use still pay nothing.
  std::size_t before = graph_.edges.size() - 1;
  bool by_source = edges_by_source_.in_use_with(before);
  bool by_target = edges_by_target_.in_use_with(before);
  if (!by_source && !by_target) return;
  edge_ordinals_.catch_up(graph_.edges);
  if (by_source) edges_by_source_.catch_up(graph_.edges, edge_ordinals_);
  if (by_target) edges_by_target_.catch_up(graph_.edges, edge_ordinals_);
}

// Changes the ends in place, so pointers to the edge stay valid, and returns the edge that now
// stands for those ends. That may be another edge, with the moved one marked removed, so callers
// must go on with the returned reference.
LineageEdge& GraphBuilder::repoint_edge(LineageEdge& edge, std::string source_id,
                                        std::string target_id, EdgeIdRule id_rule) {
  // A kept id is the one the old ends derive.
  if (id_rule == EdgeIdRule::KEEP) edge_id(edge);
  // The old key has to be written and erased while the edge still has its old ends. Afterwards it
  // could not be rebuilt from the edge, and the index would still lead from the old ends to this
  // one.
  write_edge_key(edge, key_buffer_);
  edge_index_.erase_if_holds(key_buffer_, &edge);
  edge.source_id = std::move(source_id);
  edge.target_id = std::move(target_id);
  write_edge_key(edge, key_buffer_);
  EdgeKeyIndex::Hash hash = EdgeKeyIndex::hash_of(key_buffer_);
  if (LineageEdge* existing = edge_index_.find(hash); existing != nullptr && existing != &edge) {
    // Its old key left the index above and its new one holds `existing`. A removed edge's id is
    // never read, so it is not rebuilt.
    mark_edge_removed(edge);
    // Leaves before any refiling: the moved edge keeps its old filings, and readers pass over them
    // because it is marked removed.
    return *existing;
  }
  // A rebuilt id is digested from the new ends when asked for.
  if (id_rule == EdgeIdRule::REBUILD) edge.id.clear();
  edge_index_.insert_or_assign(hash, &edge);
  // Only the indexes keyed by an end need the edge again, as its type is unchanged. An edge at
  // position 3 whose new bucket holds positions 1 and 6 goes between them; an index that has not
  // reached the edge yet leaves it to catching up.
  edges_by_source_.refile(edge, edge_ordinals_);
  edges_by_target_.refile(edge, edge_ordinals_);
  return edge;
}

// Each live recorder gets the node, nested ones included. The set tells whether it is new to that
// recorder, so the list holds it once, in the order of first handing out.
void GraphBuilder::record(LineageNode& node) {
  for (EntryRecorder* recorder : recorders_) {
    if (recorder->node_set_.insert(&node).second) recorder->nodes_.push_back(&node);
  }
}

void GraphBuilder::record(LineageEdge& edge) {
  for (EntryRecorder* recorder : recorders_) {
    if (recorder->edge_set_.insert(&edge).second) recorder->edges_.push_back(&edge);
  }
}

// The builder keeps this bare address, so a recorder must stay where it was built and end before
// the builder does.
GraphBuilder::EntryRecorder::EntryRecorder(GraphBuilder& builder) : builder_(builder) {
  builder_.recorders_.push_back(this);
}

// Erases by address, not from the back, so recorders may end in any order.
GraphBuilder::EntryRecorder::~EntryRecorder() { std::erase(builder_.recorders_, this); }

}  // namespace ostrel::lineage::resolver
