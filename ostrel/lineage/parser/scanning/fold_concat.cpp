#include "ostrel/lineage/parser/scanning/fold_concat.hpp"

#include <vector>

#include "ostrel/util/text.hpp"
#include "sqlkit/tree/expr.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::scanning {

namespace {

std::string leaf_value(const sqlkit::Expr* node, const VariableValues& var_values) {
  if (node->is(sqlkit::exp::Literal)) {
    return text::strip(node->text(sqlkit::key::this_), "'\"");
  }
  if (node->is(sqlkit::exp::Column)) {
    const auto found = var_values.find(text::lower(node->name()));
    return found == var_values.end() ? "" : found->second;
  }
  return "";
}

}  // namespace

std::string fold_concat(const sqlkit::Expr* expr_node, const VariableValues& var_values) {
  if (expr_node == nullptr) return "";
  // Post-order over two-operand nodes: a node's result is its left result then its right one,
  // so the leaves' values in left-to-right order, joined, are the fold.
  std::string folded;
  std::vector<const sqlkit::Expr*> pending{expr_node};
  while (!pending.empty()) {
    const sqlkit::Expr* node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    if (node->is(sqlkit::exp::Binary)) {
      pending.push_back(node->expression());
      pending.push_back(node->this_());
      continue;
    }
    folded += leaf_value(node, var_values);
  }
  return folded;
}

}  // namespace ostrel::lineage::parser::scanning
