// Output names of select items, for the clauses that tell select aliases from source columns;
// the projection work has the same function, which replaces this one.
#include <string>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

std::string SelectVisitor::_get_output_name(const sqlkit::Expr& sel_expr, std::size_t index,
                                            const Scope& scope) const {
  // The column list of the CTE being resolved names its outputs.
  if (const auto& cte_columns = scope.cte_column_aliases();
      cte_columns != nullptr && index < cte_columns->size()) {
    return (*cte_columns)[index];
  }
  if (sel_expr.is(exp::Alias) && !sel_expr.alias().empty()) return std::string(sel_expr.alias());
  if (sel_expr.is(exp::Column)) return std::string(sel_expr.name());
  if (sel_expr.is(exp::Star)) return "*";
  if (!sel_expr.alias().empty()) return std::string(sel_expr.alias());
  return "_col" + std::to_string(index + 1);
}

}  // namespace ostrel::lineage::resolver
