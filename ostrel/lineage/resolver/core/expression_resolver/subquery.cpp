// Queries nested in expressions: resolved into a container of their own through a SELECT visitor
// the run supplies, with JOIN edges for column equalities and FILTER edges for the WHERE clause;
// the expression reads the container's output columns.
#include <unordered_set>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;
namespace exp = sqlkit::exp;

namespace {

// Must stay the fqn: the WHERE handling looks this key up in a set filled with the fqns of join
// columns.
std::string node_key(const LineageNode& node) { return node.fqn; }

}  // namespace

// Creates the container, lets a fresh visitor resolve the nested query under a child scope, then
// returns the columns that this added to the container. The container itself stands in when the
// body is not a query, no visitor factory is set or no named column came out.
std::vector<ResolvedNode> ExpressionResolver::resolve_subquery(const sqlkit::Expr& expr,
                                                               Scope& scope) {
  std::string container_fqn = "__subq_" + next_suffix(6);
  // Container names are new in the run, so its output columns are all added from here on.
  std::size_t first_new_node = graph_.graph().nodes.size();
  std::string sql_text;
  try {
    sql_text = text::slice(expr.sql(), 0, 200);
  } catch (...) {
    sql_text = text::slice(expr_sql_text(expr), 0, 200);
  }
  // This reference is read again at the very end, after many nodes may have been added, so the
  // graph must keep node addresses stable as it grows.
  LineageNode& container = find_or_add({.type = NodeType::SUBQUERY,
                                        .name = container_fqn,
                                        .fqn = container_fqn,
                                        .table = container_fqn,
                                        .metadata = Json{{"sql", sql_text}}});
  // A Subquery wrapper is opened to reach its query, while a bare SELECT or set operation is its
  // own body. An empty wrapper gives null, which is_query checks first.
  const sqlkit::Expr* body = expr.is(exp::Subquery) ? expr.this_() : &expr;
  bool is_query =
      body != nullptr && body->is({exp::Select, exp::Union, exp::Except, exp::Intersect});
  if (is_query && nested_visitor_factory_) {
    // The nested query sees the caller's schema through its scope.
    Scope child(&scope, scope.metadata(), container_fqn);
    std::unique_ptr<NestedQueryVisitor> visitor = nested_visitor_factory_();
    if (body->is(exp::Select)) {
      // The order matters: FROM is resolved in the scope that holds the CTEs, and the joins, WHERE
      // clause and select list in the scope that FROM returns.
      Scope& cte_scope = visitor->resolve_cte(*body, child);
      Scope& from_scope = visitor->resolve_from(*body, cte_scope);
      visitor->resolve_joins(*body, from_scope);
      if (const sqlkit::Expr* where = body->arg(sqlkit::key::where).node()) {
        resolve(where, from_scope);
        // Insertion order, so that FILTER edges are drawn in the order the equalities are met.
        std::vector<std::string> join_pairs;
        std::unordered_set<std::string> joined;
        auto add_join_fqn = [&](const std::string& fqn) {
          if (joined.insert(fqn).second) join_pairs.push_back(fqn);
        };
        // For WHERE o.cust = c.id AND o.total > 5, this loop draws a JOIN edge from o.cust to
        // c.id. The loops below then draw FILTER edges from o.total, from what 5 resolves to, and
        // last from o.cust and c.id.
        for (const sqlkit::Expr* eq : where->find_all(exp::EQ)) {
          const sqlkit::Expr* left = eq->this_();
          const sqlkit::Expr* right = eq->expression();
          if (left == nullptr || right == nullptr || !left->is(exp::Column) ||
              !right->is(exp::Column)) {
            continue;
          }
          std::vector<ResolvedNode> left_inputs = resolve(left, from_scope);
          std::vector<ResolvedNode> right_inputs = resolve(right, from_scope);
          std::string eq_text = expr_sql_text(*eq);
          for (const ResolvedNode& l : left_inputs) {
            for (const ResolvedNode& r : right_inputs) {
              // An equality within one table, such as a.x = a.y, joins nothing; its columns stay
              // out of joined and are treated as plain filter inputs.
              if (l.node->table == r.node->table || l.node->type != NodeType::COLUMN ||
                  r.node->type != NodeType::COLUMN) {
                continue;
              }
              add_join_fqn(l.node->fqn);
              add_join_fqn(r.node->fqn);
              graph_.add_edge({.source_id = l.node->id,
                               .target_id = r.node->id,
                               .type = EdgeType::JOIN,
                               .condition = eq_text});
            }
          }
        }
        visitor->resolve_select_list(*body, from_scope);
        // Not the builder's star node: after USE that one would sit under db.__subq_...
        LineageNode& star = find_or_add({.type = NodeType::COLUMN,
                                         .name = "*",
                                         .fqn = container_fqn + ".*",
                                         .table = container_fqn,
                                         .parent_id = container_fqn});
        std::string where_text = expr_sql_text(*where);
        // Shared by the column and constant loops, so a node met several times in the clause gets
        // one FILTER edge from them. The join columns need no such check, being unique already.
        std::unordered_set<std::string> seen_filter;
        auto filter_edge = [&](const LineageNode& source) {
          graph_.add_edge({.source_id = source.id,
                           .target_id = star.id,
                           .type = EdgeType::FILTER,
                           .condition = where_text});
        };
        for (const sqlkit::Expr* column : where->find_all(exp::Column)) {
          for (const ResolvedNode& input : resolve(column, from_scope)) {
            std::string key = node_key(*input.node);
            // Join columns are passed over here because the last loop draws their FILTER edges.
            if (joined.contains(key) || !seen_filter.insert(key).second) continue;
            filter_edge(*input.node);
          }
        }
        for (const sqlkit::Expr* constant : where->find_all({exp::Literal, exp::Boolean})) {
          for (const ResolvedNode& input : resolve(constant, from_scope)) {
            if (!seen_filter.insert(node_key(*input.node)).second) continue;
            filter_edge(*input.node);
          }
        }
        for (const std::string& fqn : join_pairs) {
          if (LineageNode* node = graph_.get_node_by_fqn(fqn)) filter_edge(*node);
        }
      } else {
        visitor->resolve_select_list(*body, from_scope);
      }
    } else {
      // Set operations are left wholly to the visitor; no JOIN or FILTER edges are drawn here for
      // them.
      visitor->visit_union(*body, child);
    }
    std::vector<ResolvedNode> outputs;
    auto& nodes = graph_.graph().nodes;
    for (std::size_t i = first_new_node; i < nodes.size(); ++i) {
      LineageNode& node = nodes[i];
      // The table check leaves out nodes that the nested query added for its own sources. The
      // container's star is only a target for FILTER edges, so it is not an output; if nothing
      // else was added, the container is returned instead.
      if (node.type == NodeType::COLUMN && node.table == container_fqn && node.name != "*" &&
          !graph_.is_removed(node)) {
        outputs.push_back(ResolvedNode{.node = &node});
      }
    }
    if (!outputs.empty()) return outputs;
  }
  // The whole subquery becomes a single input, carrying its shortened SQL as the transform text.
  return {ResolvedNode{
      .node = &container, .edge_type = default_transform(), .transform_expr = sql_text}};
}

}  // namespace ostrel::lineage::resolver
