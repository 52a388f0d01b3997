// Collections filled by a bulk bind outside FETCH: SELECT ... BULK COLLECT INTO and RETURNING
// ... BULK COLLECT INTO.
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

void ProcedureVisitor::visit_bulk_collect_into(const sqlkit::Expr& select_stmt, const sqlkit::Expr&,
                                               Scope& scope) {
  // The SELECT visitor maps a BULK COLLECT INTO of the query itself.
  std::unique_ptr<Scope> child = scope.push();
  make_select_visitor()->visit_select(select_stmt, *child);
}

void ProcedureVisitor::visit_returning_bulk_collect(const sqlkit::Expr& returning,
                                                    const std::string& target_table, Scope&) {
  const sqlkit::Expr* into = returning.find_arg(key::into).node();
  if (into == nullptr || !into->is(exp::Into) || !into->find_arg(key::bulk_collect).boolean()) {
    return;
  }
  std::vector<std::string> collections;
  for (const sqlkit::Expr* each : into->expressions()) {
    if (each != nullptr) collections.push_back(name_or_sql(*each));
  }
  std::vector<std::string> returned;
  for (const sqlkit::Expr* each : returning.expressions()) {
    if (each != nullptr && !each->name().empty()) returned.emplace_back(each->name());
  }
  for (std::size_t i = 0; i < returned.size(); ++i) {
    if (i >= collections.size()) return;
    LineageNode* source = graph().get_node_by_fqn(target_table + "." + returned[i]);
    if (source == nullptr) continue;
    std::string collection = "__bulk__" + collections[i];
    if (graph().get_node_by_fqn(collection) == nullptr) {
      graph().add_node({.type = NodeType::VARIABLE,
                        .name = collections[i],
                        .fqn = collection,
                        .table = collection,
                        .parent_id = collection});
    }
    LineageNode& column = graph().add_node({.type = NodeType::COLUMN,
                                            .name = returned[i],
                                            .fqn = collection + "." + returned[i],
                                            .table = collection,
                                            .parent_id = collection});
    bridge().add_edge({.source_id = source->id, .target_id = column.id});
  }
}

}  // namespace ostrel::lineage::resolver
