/*
 * Records edits to nodes by address, without touching the nodes, and later lays them over a copy
 * of the tree. Writes meet in put, which also files each edited node under its root and holds its
 * arena; find and replacement look up one node, while apply carries the edits of a whole subtree
 * onto its copy. The edit lists, the root index and the held arenas must change together, as put
 * and forget do. Scope publishes an overlay through a per-thread pointer.
 */
#include "sqlkit/tree/overlay.hpp"

#include <iterator>
#include <utility>

#include "sqlkit/tree/expr.hpp"

namespace sqlkit {

namespace {
thread_local const TreeOverlay* current_overlay = nullptr;
}  // namespace

void TreeOverlay::set_text(const Expr& node, ArgKey key, std::string_view text) {
  // The text is copied into the node's arena, so the caller's view need only last for this call.
  put(node, key, Value::text_in(node.arena(), text));
}

void TreeOverlay::set_list(const Expr& node, ArgKey key, std::span<Expr* const> nodes) {
  put(node, key, Value::list_in(node.arena(), nodes));
}

void TreeOverlay::put(const Expr& node, ArgKey key, Value value) {
  auto [entry, added] = edits_.try_emplace(&node);
  // Only a node's first edit gets here, so it is listed once under its root however many keys are
  // laid over it.
  if (added) {
    edited_by_root_[node.root()].push_back(&node);
    if (std::shared_ptr<Arena> arena = node.shared_arena()) arenas_.insert(std::move(arena));
  }
  for (Edit& edit : entry->second) {
    if (edit.key == key) {
      edit.value = value;
      return;
    }
  }
  entry->second.push_back({key, value});
}

// The empty key stands for the whole node, so a second replacement overwrites the first. The new
// node must not be null, since apply dereferences it.
void TreeOverlay::replace(const Expr& node, Expr* with) { put(node, ArgKey::none(), with); }

void TreeOverlay::forget(const std::unordered_set<const Arena*>& arenas) {
  if (edits_.empty() && arenas_.empty()) return;
  const auto in_arena = [&arenas](const Expr* node) { return arenas.contains(&node->arena()); };
  std::erase_if(edits_, [&](const auto& entry) { return in_arena(entry.first); });
  for (auto root = edited_by_root_.begin(); root != edited_by_root_.end();) {
    std::erase_if(root->second, in_arena);
    // An entry goes when its root is in a dropped arena or when its last edited node has gone;
    // erase hands back the next iterator, so the loop advances only otherwise.
    root = in_arena(root->first) || root->second.empty() ? edited_by_root_.erase(root)
                                                         : std::next(root);
  }
  // This comes last because the steps above call arena() on the nodes, and letting go of a last
  // hold may free them.
  std::erase_if(arenas_, [&arenas](const std::shared_ptr<Arena>& held) {
    return arenas.contains(held.get());
  });
}

const Expr* TreeOverlay::replacement(const Expr& node) const {
  const Value* with = find(node, ArgKey::none());
  return with != nullptr ? with->node() : nullptr;
}

const Value* TreeOverlay::find(const Expr& node, ArgKey key) const {
  auto entry = edits_.find(&node);
  if (entry == edits_.end()) return nullptr;
  for (const Edit& edit : entry->second) {
    if (edit.key == key) return &edit.value;
  }
  return nullptr;
}

bool TreeOverlay::covers(const Expr& original) const {
  auto edited = edited_by_root_.find(original.root());
  if (edited == edited_by_root_.end()) return false;
  for (const Expr* node : edited->second) {
    // Climbs from the edited node towards the root: an edit on a column inside a subquery covers
    // that subquery and everything above it, but not a sibling.
    for (const Expr* up = node; up != nullptr; up = up->parent()) {
      if (up == &original) return true;
    }
  }
  return false;
}

Expr* TreeOverlay::apply(const Expr& original, Expr& target) const {
  if (edits_.empty() || !covers(original)) return &target;
  // A copy has the shape of its original: walked in step, each node meets its copy. The edits
  // are made after the walk, which reads children as it goes.
  std::vector<std::pair<const std::vector<Edit>*, Expr*>> hits;
  ConstWalk from = original.dfs();
  Walk to = target.dfs();
  for (const Expr* node = from.next(); node != nullptr; node = from.next()) {
    Expr* copy = to.next();
    if (auto entry = edits_.find(node); entry != edits_.end()) {
      hits.emplace_back(&entry->second, copy);
    }
  }
  Arena& arena = target.arena();
  Expr* root = &target;
  for (const auto& [edits, copy] : hits) {
    for (const Edit& edit : *edits) {
      if (!edit.key) {
        // What was laid over may itself have been read, and edited, by the run.
        const Expr& laid = *edit.value.node();
        // The laid node is copied too, into the target's arena, so the overlay's own node stays
        // unchanged and can be applied again.
        Expr* with = apply(laid, *laid.copy(arena));
        // The top of the copy has no parent in which to swap it, so its replacement is handed back
        // as the new root.
        if (copy == root) {
          root = with;
        } else {
          copy->replace(with);
        }
      } else if (edit.value.kind() == ArgKind::List) {
        std::vector<Expr*> items;
        for (const Expr* item : edit.value.nodes()) {
          items.push_back(apply(*item, *item->copy(arena)));
        }
        copy->set(edit.key, items);
      } else {
        copy->set(edit.key, edit.value.text());
      }
    }
  }
  return root;
}

// Saving the previous pointer lets scopes nest, provided they end in reverse order on the same
// thread. The overlay is held by address and must outlive the scope.
TreeOverlay::Scope::Scope(const TreeOverlay& overlay) : previous_(current_overlay) {
  current_overlay = &overlay;
}

TreeOverlay::Scope::~Scope() { current_overlay = previous_; }

const TreeOverlay* TreeOverlay::current() { return current_overlay; }

}  // namespace sqlkit
