// How a select item is named in the result table, and whether it changes what it reads.
#include <string>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

std::string SelectVisitor::get_output_name(const sqlkit::Expr& sel_expr, std::size_t index,
                                           const Scope& scope) const {
  const std::shared_ptr<std::vector<std::string>>& cte_names = scope.cte_column_aliases();
  if (cte_names && index < cte_names->size()) return (*cte_names)[index];
  return resolver::get_output_name(sel_expr, index);
}

bool is_transform(const sqlkit::Expr& expr) {
  if (expr.is({exp::Column, exp::Star})) return false;
  if (expr.is(exp::Alias)) return expr.this_() == nullptr || is_transform(*expr.this_());
  return true;
}

}  // namespace ostrel::lineage::resolver
