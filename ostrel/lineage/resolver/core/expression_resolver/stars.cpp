// Star nodes: the one "*" column that stands for all columns of a source, shared by every
// statement of the run.
#include <algorithm>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;

// Uses the qualifier as written and never looks it up in the scope: t.* gives the node "t.*", a
// bare star gives "*".
std::vector<ResolvedNode> ExpressionResolver::resolve_star(const sqlkit::Expr& star, Scope&) {
  std::string table = detail::name_or_text(star.arg(sqlkit::key::table));
  // A qualifier node without a name counts as no qualifier, so whatever text name_or_text gave for
  // it stays out of the fqn.
  if (const sqlkit::Expr* node = star.arg(sqlkit::key::table).node();
      node && node->name().empty()) {
    table.clear();
  }
  std::string fqn = table.empty() ? "*" : table + ".*";
  return detail::one(
      &find_or_add({.type = NodeType::COLUMN, .name = "*", .fqn = fqn, .table = table}));
}

// Physical tables take precedence: CTEs and subqueries are used only when the scope holds no
// physical table with an fqn. A scope with neither gives an empty result.
std::vector<LineageNode*> ExpressionResolver::get_or_create_star_nodes(const Scope& scope) {
  std::vector<std::string> sources;
  for (const auto& [key, table] : scope.tables()) {
    if (table->is_physical && !table->fqn.empty()) sources.push_back(table->fqn);
  }
  if (sources.empty()) {
    for (const auto& [key, table] : scope.tables()) {
      if ((table->is_cte || table->is_subquery) && !table->fqn.empty()) {
        sources.push_back(table->fqn);
      }
    }
  }
  // Sorting makes the order of new nodes and of the result independent of how the scope iterates
  // its tables. Repeated fqns are kept, so a table listed twice gives two entries.
  std::sort(sources.begin(), sources.end());
  std::vector<LineageNode*> stars;
  stars.reserve(sources.size());
  for (const std::string& source : sources) {
    std::string star_fqn = source + ".*";
    if (LineageNode* known = graph_.get_node_by_fqn(star_fqn)) {
      stars.push_back(known);
      continue;
    }
    // The star of db.sch.t has the fqn "db.sch.t.*" and the parent db.sch.t.
    auto [database, schema, unused] = parse_fqn_parts(source);
    stars.push_back(&graph_.add_node({.type = NodeType::COLUMN,
                                      .name = "*",
                                      .fqn = star_fqn,
                                      .table = source,
                                      .schema_name = schema,
                                      .database = database,
                                      .parent_id = source}));
  }
  return stars;
}

}  // namespace ostrel::lineage::resolver
