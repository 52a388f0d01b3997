// Traversal: walk (bfs/dfs with pruning), find, find_all, flatten and transform.

#include <algorithm>
#include <memory>

#include "sqlkit/tree/expr.hpp"

namespace sqlkit {

template <class Node>
BasicWalk<Node>::BasicWalk(Node* root, bool bfs, Prune prune, std::vector<const NodeClass*> filter)
    : bfs_(bfs), prune_(std::move(prune)), filter_(std::move(filter)) {
  if (root != nullptr) push(root);
}

template <class Node>
void BasicWalk<Node>::grow() {
  auto larger = std::make_unique<Node*[]>(2 * capacity_);
  std::copy(pending_, pending_ + size_, larger.get());
  far_ = std::move(larger);
  pending_ = far_.get();
  capacity_ *= 2;
}

template <class Node>
bool BasicWalk<Node>::matches(const Expr* node) const {
  for (const NodeClass* c : filter_) {
    if (node->is(c)) return true;
  }
  return false;
}

template <class Node>
void BasicWalk<Node>::expand(Node* node) {
  const size_t first = size_;
  node->for_each_child([this](Expr* child) { push(child); });
  // A stack: the children go on last to first so that they come off first to last.
  if (!bfs_) std::reverse(pending_ + first, pending_ + size_);
}

template <class Node>
Node* BasicWalk<Node>::next() {
  for (;;) {
    if (last_ != nullptr) {
      Node* node = last_;
      last_ = nullptr;
      if (!prune_ || !prune_(node)) expand(node);
    }
    Node* node = nullptr;
    if (bfs_) {
      if (head_ == size_) return nullptr;
      node = pending_[head_++];
      if (head_ == size_) size_ = head_ = 0;
    } else {
      if (size_ == 0) return nullptr;
      node = pending_[--size_];
    }
    last_ = node;
    if (filter_.empty() || matches(node)) return node;
  }
}

template <class Node>
std::vector<Node*> BasicWalk<Node>::to_vector() {
  std::vector<Node*> out;
  while (Node* node = next()) out.push_back(node);
  return out;
}

template class BasicWalk<Expr>;
template class BasicWalk<const Expr>;

namespace {

// Searches are frequent and mostly find nothing, so they skip the general walk. One buffer per
// thread (and constness) serves them all: a search runs no code that could search again.
template <class Node>
Node* find_below(Node* start, ClassList classes, bool bfs) {
  thread_local std::vector<Node*> pending;
  pending.clear();
  pending.push_back(start);
  if (bfs) {
    // A node is tested when it is queued, which is the order it would come out in.
    if (start->is(classes)) return start;
    for (size_t head = 0; head < pending.size(); ++head) {
      Node* found = nullptr;
      pending[head]->for_each_child([&](Expr* child) {
        if (found == nullptr && child->is(classes)) found = child;
        pending.push_back(child);
      });
      if (found != nullptr) return found;
    }
    return nullptr;
  }
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    if (node->is(classes)) return node;
    // As in the walk's expand: children last to first on the stack.
    size_t first = pending.size();
    node->for_each_child([&](Expr* child) { pending.push_back(child); });
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
  }
  return nullptr;
}

// The operands of the chain of `start`'s class, as Expr::flatten.
template <class Node>
std::vector<Node*> chain_operands(Node* start, bool unnest) {
  std::vector<Node*> out;
  const NodeClass* own = start->cls();
  BasicWalk<Node> walk(start, /*bfs=*/false,
                       [own](Node* n) { return n->parent() != nullptr && n->cls() != own; });
  while (Node* node = walk.next()) {
    if (node->cls() == own) continue;
    out.push_back(unnest && !node->cls()->is_subquery() ? node->unnest() : node);
  }
  return out;
}

}  // namespace

Expr* Expr::find(ClassList classes, bool bfs) { return find_below(this, classes, bfs); }

const Expr* Expr::find(ClassList classes, bool bfs) const { return find_below(this, classes, bfs); }

std::vector<Expr*> Expr::flatten(bool unnest) { return chain_operands(this, unnest); }

std::vector<const Expr*> Expr::flatten(bool unnest) const { return chain_operands(this, unnest); }

Expr* Expr::transform(const std::function<Expr*(Expr*)>& fun, bool copy) {
  Expr* start = copy ? this->copy() : this;
  Expr* root = nullptr;
  Expr* new_node = nullptr;
  // A node the function replaced is not descended into.
  Walk walk(start, /*bfs=*/false, [&new_node](Expr* n) { return n != new_node; });
  while (Expr* node = walk.next()) {
    Expr* parent = node->parent_;
    ArgKey key = node->arg_key_;
    std::optional<int> index = node->index();
    new_node = fun(node);
    if (root == nullptr) {
      root = new_node;
    } else if (parent != nullptr && key && new_node != node) {
      parent->set(key, new_node, index);
    }
  }
  return root;
}

}  // namespace sqlkit
