// Changes of what was written: re-keying and re-identifying moved nodes, tombstones, and the one
// compaction at the end of a run.
#include <deque>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Whether `id` equals the prefix or continues it after a dot.
bool has_prefix(std::string_view id, std::string_view prefix) {
  // The size test comes first, so `id[prefix.size()]` is read only when `id` is longer. With the
  // 13-character prefix "public.orders", "public.orders.id" passes because character 13 is a dot,
  // and "public.orders_archive" fails because it is an underscore.
  return id.starts_with(prefix) && (id.size() == prefix.size() || id[prefix.size()] == '.');
}

// True when `id` was rewritten: it had the old prefix.
bool replace_prefix(std::string& id, std::string_view old_prefix, std::string_view new_prefix) {
  if (!has_prefix(id, old_prefix)) return false;
  id.replace(0, old_prefix.size(), new_prefix);
  return true;
}

// Moves the kept nodes into a new deque in their old order, so every node gets a new address and
// `nodes` is left with moved-from entries until the caller assigns over it.
std::deque<LineageNode> without_removed(std::deque<LineageNode>& nodes) {
  std::deque<LineageNode> kept;
  for (LineageNode& node : nodes) {
    if (!node.list_mark.removed) kept.push_back(std::move(node));
  }
  return kept;
}

}  // namespace

// `node.fqn` must already be the new name, and `old_fqn` a text of its own. Erasing comes before
// filing, so that a node whose name did not change is still filed afterwards. Both calls ignore
// who held the key: whatever was under either name gives way to `node`.
void GraphBuilder::rekey_node(std::string_view old_fqn, LineageNode& node) {
  node_index_.erase(old_fqn);
  node_index_.insert_or_assign(node.fqn, &node);
  nodes_by_table_.refile(node, node_ordinals_);
  nodes_by_parent_.refile(node, node_ordinals_);
  columns_by_name_.refile(node, node_ordinals_);
  columns_by_table_and_name_.refile(node, node_ordinals_);
  tables_by_name_.refile(node, node_ordinals_);
}

void GraphBuilder::reid_endpoints(std::string_view old_prefix, std::string_view new_prefix) {
  for (Relation& relation : graph_.relations) {
    replace_prefix(relation.source_id, old_prefix, new_prefix);
    replace_prefix(relation.target_id, old_prefix, new_prefix);
  }
  for (LineageEdge& edge : graph_.edges) {
    if (is_removed(edge)) continue;
    // The id is taken while both endpoints still have their old texts, so it stays the one made
    // from them; after the rewrite below it would come from the new names.
    if (has_prefix(edge.source_id, old_prefix) || has_prefix(edge.target_id, old_prefix)) {
      edge_id(edge);
    }
    if (replace_prefix(edge.source_id, old_prefix, new_prefix)) {
      edges_by_source_.refile(edge, edge_ordinals_);
    }
    if (replace_prefix(edge.target_id, old_prefix, new_prefix)) {
      edges_by_target_.refile(edge, edge_ordinals_);
    }
  }
}

// Only marks the node: it stays in the graph's list, and pointers to it stay valid, until
// `compact()`. A second call changes nothing, so the count stays exact.
void GraphBuilder::remove_node(LineageNode& node) {
  if (node.list_mark.removed) return;
  node.list_mark.removed = true;
  ++removed_node_count_;
  // Another node may have taken this name meanwhile, as after a rename; its index entry, and
  // likewise its star entry below, must survive.
  node_index_.erase_if_holds(node.fqn, &node);
  if (auto star = star_nodes_.find(node.fqn); star != star_nodes_.end() && star->second == &node) {
    star_nodes_.erase(star);
  }
}

void GraphBuilder::remove_edge(LineageEdge& edge) {
  if (!mark_edge_removed(edge)) return;
  write_edge_key(edge, key_buffer_);
  edge_index_.erase_if_holds(key_buffer_, &edge);
}

bool GraphBuilder::mark_edge_removed(LineageEdge& edge) {
  ListMark& mark = edge.list_mark;
  if (mark.removed) return false;
  // An edge counts as detached or as removed, not both: removing a detached one turns counts of 1
  // and 0 into 0 and 1.
  if (mark.detached) {
    mark.detached = false;
    --detached_edge_count_;
  }
  mark.removed = true;
  ++removed_edge_count_;
  return true;
}

// Leaves `edge_index_` alone, unlike `remove_edge`, so an equal edge offered later still finds
// this one.
void GraphBuilder::detach_edge(LineageEdge& edge) {
  ListMark& mark = edge.list_mark;
  if (mark.removed || mark.detached) return;
  mark.detached = true;
  ++detached_edge_count_;
}

// Gives the surviving entries new addresses, so pointers and references to nodes and edges taken
// before the call must not be used after it. Maps that hold pointers are first written down as
// names, then filled again through `get_node_by_fqn`.
void GraphBuilder::compact() {
  if (removed_node_count_ == 0 && removed_edge_count_ == 0 && detached_edge_count_ == 0) return;
  std::vector<std::pair<std::string, std::string>> star_fqns;
  for (const auto& [key, star] : star_nodes_) star_fqns.emplace_back(key, star->fqn);
  std::vector<std::pair<std::string, std::string>> inheriting_fqns;
  for (const auto& [parent, children] : inheriting_tables_) {
    for (const LineageNode* child : children) {
      // `remove_node` does not touch `inheriting_tables_`, so removed children are dropped here.
      if (!child->list_mark.removed) inheriting_fqns.emplace_back(parent, child->fqn);
    }
  }
  // Detached edges move to the builder's own storage, so that their keys still hold them.
  std::unordered_map<const LineageEdge*, LineageEdge*> moved;
  std::deque<LineageEdge> kept_edges;
  for (LineageEdge& edge : graph_.edges) {
    if (edge.list_mark.detached) {
      // The new addresses go into `moved` and from there into `edge_index_`, so entries of
      // `detached_store_` must stay in place while it grows.
      detached_store_.push_back(std::move(edge));
      moved[&edge] = &detached_store_.back();
    } else if (!edge.list_mark.removed) {
      kept_edges.push_back(std::move(edge));
    }
  }
  // Read before `graph_.edges` is replaced, while the index still holds the old addresses that
  // `moved` is keyed by.
  std::vector<std::pair<EdgeKeyIndex::Hash, LineageEdge*>> detached_keys;
  edge_index_.for_each([&](EdgeKeyIndex::Hash key, LineageEdge* edge) {
    if (auto target = moved.find(edge); target != moved.end()) {
      detached_keys.emplace_back(key, target->second);
    }
  });
  graph_.edges = std::move(kept_edges);
  graph_.nodes = without_removed(graph_.nodes);

  removed_node_count_ = 0;
  removed_edge_count_ = 0;
  detached_edge_count_ = 0;
  index_graph();
  // Detached edges are no longer in the graph's list, so their keys are filed by hand, after the
  // index is rebuilt.
  for (auto& [key, edge] : detached_keys) edge_index_.insert_or_assign(key, edge);
  star_nodes_.clear();
  for (const auto& [key, fqn] : star_fqns) {
    if (LineageNode* star = get_node_by_fqn(fqn)) star_nodes_[key] = star;
  }
  inheriting_tables_.clear();
  for (const auto& [parent, fqn] : inheriting_fqns) {
    if (LineageNode* child = get_node_by_fqn(fqn)) inheriting_tables_[parent].push_back(child);
  }
}

}  // namespace ostrel::lineage::resolver
