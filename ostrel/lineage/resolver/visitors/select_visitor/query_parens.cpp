// Parentheses around a query body change nothing of what it reads or writes.
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

const sqlkit::Expr* query_in_parens(const sqlkit::Expr* expr) {
  while (expr != nullptr && expr->is(exp::Subquery) && expr->alias().empty()) {
    const sqlkit::Expr* inner = expr->this_();
    if (inner == nullptr ||
        !inner->is({exp::Select, exp::Union, exp::Except, exp::Intersect, exp::Subquery})) {
      break;
    }
    expr = inner;
  }
  return expr;
}

}  // namespace ostrel::lineage::resolver
