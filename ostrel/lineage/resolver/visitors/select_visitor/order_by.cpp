// ORDER BY resolves the source columns it names, so that they exist as nodes when star columns
// are linked; select aliases and position numbers name the output and are left alone.
#include <set>
#include <string>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

void SelectVisitor::resolve_order_by(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* order = stmt.find_arg(key::order).node();
  if (order == nullptr) return;
  std::set<std::string> aliases = select_aliases(stmt, scope);
  auto names_an_alias = [&aliases](const sqlkit::Expr& column) {
    return column.text(key::table).empty() && aliases.contains(text::lower(column.name()));
  };
  for (const sqlkit::Expr* item : order->expressions()) {
    if (item == nullptr) continue;
    const sqlkit::Expr* sort_key = item->this_() != nullptr ? item->this_() : item;
    if (sort_key->is(exp::Column) && names_an_alias(*sort_key)) continue;
    if (sort_key->is(exp::Literal) && !sort_key->is_string()) continue;
    if (!aliases.empty() && !sort_key->is({exp::Column, exp::Literal})) {
      for (const sqlkit::Expr* column : sort_key->find_all(exp::Column)) {
        if (!names_an_alias(*column)) resolver().resolve(column, scope);
      }
      continue;
    }
    resolver().resolve(sort_key, scope);
  }
}

}  // namespace ostrel::lineage::resolver
