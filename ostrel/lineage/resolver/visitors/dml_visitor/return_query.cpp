// RETURN QUERY of a set-returning routine, written as an INSERT into the routine: the query's
// outputs feed the routine's RETURNS TABLE columns by their position in the INSERT's column list.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

// RETURNS SETOF declares no columns: the first RETURN QUERY's names them, as RETURNS TABLE would.
void DmlVisitor::declare_setof_columns(const std::vector<std::string>& names,
                                       const std::string& func_fqn,
                                       OrderedMap<LineageNode*>& routine_outputs) {
  const LineageNode* routine = graph().get_node_by_fqn(func_fqn);
  if (routine == nullptr || routine->type != NodeType::FUNCTION) return;
  int ordinal = 0;
  for (const std::string& name : names) {
    ++ordinal;
    if (name == "__return__" || routine_outputs.find(text::lower(name)) != nullptr) continue;
    LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                            .name = name,
                                            .fqn = func_fqn + "." + name,
                                            .table = func_fqn,
                                            .parent_id = routine->fqn,
                                            .metadata = Json{{"direction", "OUT"}},
                                            .direction = std::string("OUT"),
                                            .ordinal = ordinal});
    routine_outputs.insert_or_assign(text::lower(name), &column);
  }
}

void DmlVisitor::resolve_return_query_select(const sqlkit::Expr& select_expr,
                                             const std::vector<const sqlkit::Expr*>& insert_cols,
                                             const std::string& func_fqn, Scope& scope) {
  const std::string result_table = "__return_query__" + func_fqn;
  // Every RETURN QUERY of a routine writes the same table: this one's outputs are those its
  // query wrote or found again, in that order.
  GraphBuilder::EntryRecorder written(graph());
  {
    std::unique_ptr<Scope> query_scope = scope.push();
    query_scope->set_result_table(result_table);
    make_select_visitor()->visit_select(select_expr, *query_scope);
  }
  std::vector<LineageNode*> outputs;
  for (LineageNode* node : written.nodes()) {
    if (node->table != result_table || node->type != NodeType::COLUMN || node->name == "*" ||
        graph().is_removed(*node)) {
      continue;
    }
    if (std::find(outputs.begin(), outputs.end(), node) == outputs.end()) outputs.push_back(node);
  }

  std::vector<std::string> insert_names;
  for (const sqlkit::Expr* column : insert_cols) {
    if (column != nullptr) insert_names.push_back(column_name_of(*column));
  }
  // RETURN (SELECT ...) of a scalar function: the query's one output is the return value.
  if (insert_names.size() == 1 && insert_names.front() == "__return__") {
    LineageNode* returned = graph().get_node_by_fqn(func_fqn + ".__return__");
    if (returned != nullptr && !outputs.empty()) {
      bridge().add_edge({.source_id = outputs.front()->id, .target_id = returned->id});
    }
    return;
  }
  OrderedMap<LineageNode*> routine_outputs;
  const std::string routine = text::lower(func_fqn);
  for (LineageNode& node : graph().graph().nodes) {
    if (node.type != NodeType::COLUMN || !node.parent_id || node.parent_id->empty() ||
        graph().is_removed(node) || text::lower(*node.parent_id) != routine ||
        node.name == "__return__") {
      continue;
    }
    if (node.direction != "OUT" && node.direction != "INOUT") continue;
    routine_outputs.insert_or_assign(text::lower(node.name), &node);
  }
  if (routine_outputs.empty()) declare_setof_columns(insert_names, func_fqn, routine_outputs);
  for (std::size_t i = 0; i < outputs.size() && i < insert_names.size(); ++i) {
    LineageNode* const* output = routine_outputs.find(text::lower(insert_names[i]));
    if (output == nullptr) continue;
    bridge().add_edge(
        {.source_id = outputs[i]->id, .target_id = (*output)->id, .type = EdgeType::DIRECT});
  }
}

}  // namespace ostrel::lineage::resolver
