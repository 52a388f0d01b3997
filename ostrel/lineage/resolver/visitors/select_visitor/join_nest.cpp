// Parentheses without an alias around joined sources, `FROM ((a x JOIN b y ON ...) JOIN c z ON
// ...)`, as PostgreSQL's dump writes every view of three or more tables: no derived table, the
// sources and joins inside are the clause's own.
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

bool is_join_nest(const sqlkit::Expr& item) {
  if (!item.is(exp::Subquery) || !item.alias().empty()) return false;
  const sqlkit::Expr* inner = item.this_();
  if (inner == nullptr) return false;
  if (inner->is(exp::Table)) return true;
  return inner->is(exp::Subquery) && (!inner->alias().empty() || is_join_nest(*inner));
}

JoinNest flatten_join_nest(const sqlkit::Expr& item) {
  std::vector<const sqlkit::Expr*> levels;
  const sqlkit::Expr* head = &item;
  while (is_join_nest(*head)) {
    levels.push_back(head);
    head = head->this_();
  }
  // The innermost joins come first: each level's joins read the sources inside it.
  JoinNest nest{.head = head, .joins = {}};
  for (const sqlkit::Expr* join : head->arg(key::joins).list()) {
    if (join != nullptr) nest.joins.push_back(join);
  }
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    for (const sqlkit::Expr* join : (*level)->arg(key::joins).list()) {
      if (join != nullptr) nest.joins.push_back(join);
    }
  }
  return nest;
}

}  // namespace ostrel::lineage::resolver
