// A subquery of the select list, resolved in full into a "__subq_" table of its own; the select
// item reads that table's output columns.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

std::vector<ResolvedNode> SelectVisitor::resolve_scalar_subquery(
    const sqlkit::Expr& inner, const std::string& /*alias*/, Scope& scope,
    const std::string& /*result_tbl*/) {
  std::string name = "__subq_" + next_suffix(6) + "__";
  graph().add_node({.type = NodeType::SUBQUERY, .name = name, .fqn = name, .table = name});
  // The catalogue reaches the subquery too, so its tables get their columns and views expand.
  Scope inner_scope(&scope, scope.metadata(), name);
  if (inner.is(exp::Select)) {
    visit_select(inner, inner_scope);
  } else if (inner.is({exp::Union, exp::Except, exp::Intersect})) {
    visit_union(inner, inner_scope);
  }
  std::vector<ResolvedNode> outputs;
  for (LineageNode* node : graph().nodes_of_table(name)) {
    if (node->type == NodeType::COLUMN && node->name != "*") {
      outputs.push_back({.node = node, .edge_type = default_direct()});
    }
  }
  return outputs;
}

}  // namespace ostrel::lineage::resolver
