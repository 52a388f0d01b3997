// Collections filled by a bulk bind outside FETCH: SELECT ... BULK COLLECT INTO.
#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_header.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
void ProcedureVisitor::visit_bulk_collect_into(const sqlkit::Expr& select_stmt, const sqlkit::Expr&,
                                               Scope& scope) {
  // The SELECT visitor maps a BULK COLLECT INTO of the query itself.
  std::unique_ptr<Scope> child = scope.push();
  make_select_visitor()->visit_select(select_stmt, *child);
}

}  // namespace ostrel::lineage::resolver
