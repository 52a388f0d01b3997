// RETURNING ... BULK COLLECT INTO: each returned column fills the element column of its
// collection, "__bulk__<collection>.<column>", which FORALL and later reads of the collection's
// elements find as a SELECT ... BULK COLLECT INTO leaves them.
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

bool DmlVisitor::bind_returning_bulk_collect(const sqlkit::Expr& into,
                                             const std::vector<LineageNode*>& returned_columns) {
  if (!into.is(exp::Into) || !into.arg(key::bulk_collect).truthy()) return false;
  std::size_t position = 0;
  for (const sqlkit::Expr* target : into.expressions()) {
    if (position >= returned_columns.size()) break;
    const LineageNode& returned = *returned_columns[position++];
    if (target == nullptr) continue;
    const std::string collection = "__bulk__" + name_or_sql(*target);
    if (graph().get_node_by_fqn(collection) == nullptr) {
      graph().add_node({.type = NodeType::VARIABLE,
                        .name = name_or_sql(*target),
                        .fqn = collection,
                        .table = collection,
                        .parent_id = collection});
    }
    LineageNode& element = graph().add_node({.type = NodeType::COLUMN,
                                             .name = returned.name,
                                             .fqn = collection + "." + returned.name,
                                             .table = collection,
                                             .parent_id = collection});
    bridge().add_edge({.source_id = returned.id, .target_id = element.id});
  }
  return true;
}

}  // namespace ostrel::lineage::resolver
