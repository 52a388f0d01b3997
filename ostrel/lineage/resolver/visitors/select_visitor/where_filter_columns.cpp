// The WHERE of an IN or EXISTS subquery's inner query, read as filters of the subquery's own
// table: every column and constant of it feeds that table's star node.
#include <memory>
#include <string>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

void SelectVisitor::add_where_filter_cols(const sqlkit::Expr& stmt, const std::string& sub_alias,
                                          Scope& scope) {
  const sqlkit::Expr* where = stmt.find_arg(key::where).node();
  if (where == nullptr) return;
  LineageNode& star = graph().get_or_create_star_node(sub_alias, sub_alias);
  std::unique_ptr<Scope> inner_scope = scope.push();
  // The inner FROM's tables by the names the query uses, each standing for its real table.
  if (const sqlkit::Expr* from = stmt.find_arg(key::from_).node()) {
    for (const sqlkit::Expr* table : from->find_all(exp::Table)) {
      std::string name(table->alias_or_name());
      if (name.empty()) continue;
      inner_scope->register_table(
          TableSource::create({.name = name, .fqn = table_node_fqn(*table, context())}));
    }
  }
  std::string condition = expr_sql_text(*where);
  auto filter_edges = [&](const sqlkit::Expr& expr) {
    for (const ResolvedNode& source : resolver().resolve(&expr, *inner_scope)) {
      bridge().add_edge({.source_id = source.node->id,
                         .target_id = star.id,
                         .type = EdgeType::FILTER,
                         .condition = condition});
    }
  };
  for (const sqlkit::Expr* column : where->find_all(exp::Column)) filter_edges(*column);
  for (const sqlkit::Expr* constant : where->find_all({exp::Literal, exp::Boolean})) {
    filter_edges(*constant);
  }
}

}  // namespace ostrel::lineage::resolver
