// The end of a CREATE TABLE: the AS query or the copied structure, and the new table as a source
// of the statement's scope.
#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

void DdlVisitor::resolve_create_query(CreateTableWork& work) {
  const sqlkit::Expr* query = query_in_parens(work.stmt.expression());
  if (query == nullptr) return;
  // Every set operation resolves, INTERSECT and EXCEPT as well as UNION.
  if (query->is({exp::Select, exp::Union, exp::Except, exp::Intersect})) {
    resolve_ctas(work.tbl_fqn, query, work.scope, &work.stmt);
  } else if (query->is(exp::Table)) {
    copy_table_structure(work.tbl_fqn, *work.tbl_node, table_node_fqn(*query), work.scope);
  }
}

void DdlVisitor::register_created_table(CreateTableWork& work) {
  work.scope.register_table(TableSource::create(
      {.name = work.tbl_node->name, .fqn = work.tbl_fqn, .is_direct_reference = false}));
}

}  // namespace ostrel::lineage::resolver
