// Output names of select items, and the select aliases that later clauses may name instead of a
// source column.
#include <set>
#include <string>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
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

std::set<std::string> SelectVisitor::select_aliases(const sqlkit::Expr& stmt,
                                                    const Scope& scope) const {
  std::set<std::string> aliases;
  std::size_t index = 0;
  for (const sqlkit::Expr* item : stmt.expressions()) {
    if (item != nullptr) {
      std::string name = _get_output_name(*item, index, scope);
      if (!name.empty() && name != "*" && !name.starts_with("_col")) {
        aliases.insert(text::lower(name));
      }
    }
    ++index;
  }
  return aliases;
}

}  // namespace ostrel::lineage::resolver
