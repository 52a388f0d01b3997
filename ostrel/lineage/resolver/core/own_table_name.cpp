/*
 * Counts the tables, derived tables and CTEs in a body that share a name, ignoring case, and
 * generates a different name if there are any.
 */
#include "ostrel/lineage/resolver/core/own_table_name.hpp"

#include <cstddef>

#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

std::string own_table_name(const sqlkit::Expr& body, std::string_view name,
                           std::string_view prefix) {
  const std::string wanted = text::lower(name);
  auto spelled = [&](std::string_view text) {
    return !text.empty() && text::lower(text) == wanted;
  };
  std::size_t count = 0;
  for (const sqlkit::Expr* node : body.find_all({exp::Table, exp::Subquery, exp::CTE})) {
    bool named = spelled(node->alias());
    // A table whose alias and name both match still counts once.
    if (!named && node->is(exp::Table)) named = spelled(node->name());
    if (named) ++count;
  }
  if (count == 0) return std::string(name);
  std::string own = std::string(prefix) + std::string(name);
  // With prefix "p_" and name "t", one match gives p_t__ and three give p_t_3__.
  if (count > 1) own += "_" + std::to_string(count);
  return own + "__";
}

}  // namespace ostrel::lineage::resolver
