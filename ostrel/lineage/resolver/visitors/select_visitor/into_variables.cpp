// `(query) INTO @x, @y`: the parenthesised query has been resolved into the result table; each
// user variable takes the output column at its position, round again when there are more
// variables than columns.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

void SelectVisitor::resolve_into_variables(const sqlkit::Expr& into, Scope& scope) {
  const sqlkit::Expr* target = into.this_();
  if (target == nullptr) return;
  std::vector<const sqlkit::Expr*> targets;
  for (const sqlkit::Expr* item : target->expressions()) {
    if (item != nullptr) targets.push_back(item);
  }
  if (targets.empty()) targets.push_back(target);
  // The first target decides for all: user variables or nothing.
  const sqlkit::Expr& first = *targets.front();
  if (!first.is(exp::Table) || !text::lstrip(first.sql("mysql")).starts_with('@')) return;

  std::vector<LineageNode*> variables;
  for (const sqlkit::Expr* item : targets) {
    std::string name = name_or_sql(*item);
    name.erase(0, name.find_first_not_of('@'));
    LineageNode& variable = graph().add_node({.type = NodeType::VARIABLE,
                                              .name = "@" + name,
                                              .fqn = "__variables__." + name,
                                              .parent_id = "__variables__",
                                              .direction = "LOCAL"});
    scope.define_variable("@" + name, &variable);
    variables.push_back(&variable);
  }

  const std::string result = scope.result_table().empty() ? "__result__" : scope.result_table();
  std::vector<LineageNode*> outputs = column_nodes_of(result);
  if (outputs.empty()) return;
  for (std::size_t j = 0; j < variables.size(); ++j) {
    graph().add_edge({.source_id = outputs[j % outputs.size()]->id, .target_id = variables[j]->id});
  }
}

}  // namespace ostrel::lineage::resolver
