#pragma once
// TreeOverlay: arguments laid over nodes of trees their readers may not change. A reader that
// gives a node a name, or a new list, records it here; the generator renders the node with it,
// and the tree stays as it was parsed.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sqlkit/tree/arg_key.hpp"
#include "sqlkit/tree/value.hpp"

namespace sqlkit {

class Arena;
class Expr;

class TreeOverlay {
 public:
  bool empty() const { return edits_.empty(); }
  // How many nodes have edits: what a pass of `forget` reads.
  std::size_t edited_nodes() const { return edits_.size(); }

  // Lays `text` over `node`'s argument `key`; a later value for the same key replaces it.
  void set_text(const Expr& node, ArgKey key, std::string_view text);
  // Lays a list of nodes over `node`'s argument `key`. The nodes hang nowhere: they are the
  // caller's, made in an arena that lives as long as the overlay.
  void set_list(const Expr& node, ArgKey key, std::span<Expr* const> nodes);
  // Lays `with` over `node` itself: it reads, and renders, in the node's place. `with` hangs
  // nowhere and is the caller's, as the nodes of set_list.
  void replace(const Expr& node, Expr* with);
  // The value laid over `node`'s argument `key`, or null when the node's own stands.
  const Value* find(const Expr& node, ArgKey key) const;
  // The node laid over `node`, or null.
  const Expr* replacement(const Expr& node) const;

  // Lays every edit of nodes under `original` (itself included) onto `target`, a copy of it, and
  // returns the copy's root: `target`, or what replaces it.
  Expr* apply(const Expr& original, Expr& target) const;

  // Drops the edits of the nodes in `arenas` and the overlay's hold on them, for a reader done
  // with those arenas' trees: their addresses may then be handed out again.
  void forget(const std::unordered_set<const Arena*>& arenas);

  // The overlay the generator reads on this thread while the scope lives (the previous one
  // again after it).
  class Scope {
   public:
    explicit Scope(const TreeOverlay& overlay);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    const TreeOverlay* previous_;
  };
  // The overlay of the innermost scope on this thread, or null.
  static const TreeOverlay* current();

 private:
  // An argument laid over, or with no key the node laid over the whole node.
  struct Edit {
    ArgKey key;
    Value value;
  };
  void put(const Expr& node, ArgKey key, Value value);
  // Whether a node under `original` (or itself) has edits.
  bool covers(const Expr& original) const;

  std::unordered_map<const Expr*, std::vector<Edit>> edits_;
  // The edited nodes of each tree, by the tree's root: a render of another tree looks no further.
  std::unordered_map<const Expr*, std::vector<const Expr*>> edited_by_root_;
  // The arenas of the edited nodes, kept alive so that no edited address is handed out again.
  std::unordered_set<std::shared_ptr<Arena>> arenas_;
};

}  // namespace sqlkit
