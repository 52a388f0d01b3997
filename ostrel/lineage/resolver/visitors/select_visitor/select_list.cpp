// Plain select items: one output column per item in the result table, fed by what the item reads.
// Star expansion and the rest of projection are the projection work's.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

std::vector<LineageNode*> SelectVisitor::_resolve_select_list(const sqlkit::Expr& stmt,
                                                              Scope& scope) {
  const std::string& result = scope.result_table();
  graph().add_node({.type = NodeType::SUBQUERY, .name = result, .fqn = result, .table = result});
  std::vector<LineageNode*> outputs;
  int position = 0;
  for (const sqlkit::Expr* item : stmt.expressions()) {
    ++position;
    if (item == nullptr) continue;
    resolver().clear_pending_var_connects();
    std::string name(item->alias_or_name());
    if (name.empty()) name = "_col" + std::to_string(position);
    std::vector<ResolvedNode> sources = resolver().resolve(item, scope);
    LineageNode& output = graph().add_node({.type = NodeType::COLUMN,
                                            .name = name,
                                            .fqn = result + "." + name,
                                            .table = result,
                                            .parent_id = result});
    bridge().connect_expr_to_target(sources, {&output});
    resolver().run_pending_var_connects(output.id);
    outputs.push_back(&output);
  }
  outputs_by_result_[result] = outputs;
  return outputs;
}

ColumnMap SelectVisitor::collect_outputs(const std::string& result_table,
                                         std::size_t first_new_node) const {
  ColumnMap columns;
  auto add = [&columns](LineageNode& node) {
    std::string key = text::lower(node.name);
    if (!columns.contains(key)) columns.insert_or_assign(key, &node);
  };
  if (auto drawn = outputs_by_result_.find(result_table); drawn != outputs_by_result_.end()) {
    for (LineageNode* node : drawn->second) {
      if (node->name != "*" && !graph().is_removed(*node)) add(*node);
    }
  }
  auto& nodes = graph().graph().nodes;
  for (std::size_t i = first_new_node; i < nodes.size(); ++i) {
    LineageNode& node = nodes[i];
    if (node.table == result_table && node.type == NodeType::COLUMN && node.name != "*" &&
        !graph().is_removed(node)) {
      add(node);
    }
  }
  return columns;
}

ColumnMap SelectVisitor::resolve_nested_query(const sqlkit::Expr& body, Scope& scope,
                                              const std::string& result_table) {
  outputs_by_result_.erase(result_table);
  std::size_t first_new_node = graph().graph().nodes.size();
  std::unique_ptr<Scope> inner = scope.push();
  inner->set_result_table(result_table);
  if (body.is(sqlkit::exp::Select)) {
    visit_select(body, *inner);
  } else {
    visit_union(body, *inner);
  }
  ColumnMap columns = collect_outputs(result_table, first_new_node);
  outputs_by_result_.erase(result_table);
  return columns;
}

}  // namespace ostrel::lineage::resolver
