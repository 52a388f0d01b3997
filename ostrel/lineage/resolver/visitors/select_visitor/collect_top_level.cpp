// Tree walks of one query that stop at nested queries.
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

// Uses its own stack, so deep trees do not use up the call stack. Later siblings are popped first,
// so the result is not in source order.
std::vector<const sqlkit::Expr*> collect_top_level(const sqlkit::Expr* root,
                                                   sqlkit::ClassList target_types) {
  std::vector<const sqlkit::Expr*> found;
  if (root == nullptr) return found;
  std::vector<const sqlkit::Expr*> stack{root};
  while (!stack.empty()) {
    const sqlkit::Expr* node = stack.back();
    stack.pop_back();
    // Tested before the target types, so a nested query is neither returned nor entered. This
    // holds for the root too: passing a Select itself gives an empty result.
    if (node->is({exp::Select, exp::Subquery, exp::Exists})) continue;
    if (node->is(target_types)) found.push_back(node);
    for (const sqlkit::Arg& arg : node->args()) {
      if (const sqlkit::Expr* child = arg.node()) {
        stack.push_back(child);
      } else {
        for (const sqlkit::Expr* item : arg.list()) {
          if (item != nullptr) stack.push_back(item);
        }
      }
    }
  }
  return found;
}

// Starts at the parent, so a node does not count as its own descendant.
bool is_descendant_of(const sqlkit::Expr& node, const sqlkit::Expr& ancestor) {
  for (const sqlkit::Expr* current = node.parent(); current != nullptr;
       current = current->parent()) {
    if (current == &ancestor) return true;
  }
  return false;
}

}  // namespace ostrel::lineage::resolver
