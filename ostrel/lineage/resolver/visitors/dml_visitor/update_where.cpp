// Row selection of UPDATE and DELETE: everything the WHERE clause reads feeds the target's "*"
// node through FILTER edges carrying the clause's text; WHERE CURRENT OF filters by a cursor.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_internal.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

constexpr std::string_view kCursorMarker = "__cursor__";

bool is_subquery_table(std::string_view table) {
  return table.starts_with("__subq_") || table.starts_with("__where_in_") ||
         table.starts_with("__where_exists_");
}

bool is_result_star(const LineageNode& node) {
  return node.name == "*" && node.fqn.starts_with("__result__") && node.fqn.ends_with(".*");
}

// The "*" nodes of query results that the subqueries of one UPDATE's WHERE clause make are
// dropped again, with the edges into them, however the clause ends: the target's "*" node takes
// the subquery outputs instead.
class ResultStarCleanup {
 public:
  // Nodes the builder appends from here on are this clause's; earlier ones are never touched.
  explicit ResultStarCleanup(GraphBuilder& graph)
      : graph_(graph), first_new_(graph.graph().nodes.size()) {}
  ~ResultStarCleanup() {
    try {
      auto& nodes = graph_.graph().nodes;
      for (std::size_t i = first_new_; i < nodes.size(); ++i) {
        LineageNode& node = nodes[i];
        if (!is_result_star(node) || graph_.is_removed(node)) continue;
        for (LineageEdge* edge : graph_.edges_to(node.id)) graph_.remove_edge(*edge);
        graph_.remove_node(node);
      }
    } catch (...) {
      // Nothing to undo: a failed clean-up leaves entries the graph held anyway.
    }
  }
  ResultStarCleanup(const ResultStarCleanup&) = delete;
  ResultStarCleanup& operator=(const ResultStarCleanup&) = delete;

 private:
  GraphBuilder& graph_;
  std::size_t first_new_;
};

}  // namespace

void DmlVisitor::resolve_update_where(const sqlkit::Expr& stmt, const WhereTarget& target,
                                      Scope& statement_scope, bool has_from) {
  const sqlkit::Expr* where = stmt.find_arg(key::where).node();
  if (where == nullptr) return;
  // Without FROM the target is registered once more, nearest, so that bare columns find it.
  std::unique_ptr<Scope> own_scope;
  if (!has_from) {
    own_scope = statement_scope.push();
    own_scope->register_table(dml_detail::physical_source(target.short_name, target.fqn));
  }
  Scope& where_scope = has_from ? statement_scope : *own_scope;
  if (connect_cursor_filter(*where, target.fqn)) return;
  LineageNode& star = graph().get_or_create_star_node(target.fqn, target.fqn);
  ResultStarCleanup cleanup(graph());
  connect_where_filters(*where, star, where_scope);
}

bool DmlVisitor::connect_cursor_filter(const sqlkit::Expr& where, const std::string& target_fqn) {
  const sqlkit::Expr* condition = where.this_();
  if (condition == nullptr || !condition->is(exp::Var)) return false;
  std::string marker(condition->name());
  if (!marker.starts_with(kCursorMarker)) return false;
  std::string cursor = marker.substr(kCursorMarker.size());
  LineageNode& cursor_node =
      graph().add_node({.type = NodeType::CURSOR, .name = cursor, .fqn = cursor});
  LineageNode& star = graph().get_or_create_star_node(target_fqn, target_fqn);
  bridge().add_edge({.source_id = cursor_node.id,
                     .target_id = star.id,
                     .type = EdgeType::FILTER,
                     .condition = "WHERE CURRENT OF " + cursor});
  return true;
}

void DmlVisitor::connect_where_filters(const sqlkit::Expr& where, LineageNode& star, Scope& scope) {
  // Only this clause's subquery outputs feed the target, not those of earlier statements.
  std::vector<std::string> subquery_outputs;
  {
    GraphBuilder::EntryRecorder written(graph());
    make_select_visitor()->resolve_where_subqueries(where, scope);
    std::unordered_set<std::string_view> seen;
    for (LineageNode* node : written.nodes()) {
      if (node->type == NodeType::COLUMN && is_subquery_table(node->table) &&
          seen.insert(node->fqn).second) {
        subquery_outputs.push_back(node->fqn);
      }
    }
  }
  std::string condition = resolver().expr_sql_text(where);
  auto filter_from = [&](const std::vector<ResolvedNode>& sources) {
    for (const ResolvedNode& source : sources) {
      bridge().add_edge({.source_id = source.node->id,
                         .target_id = star.id,
                         .type = EdgeType::FILTER,
                         .condition = condition});
    }
  };

  // The walk stops at nested queries, so no column it gives sits inside a subquery. One walk
  // gives the columns and the constants, each in the order a walk of its kind alone would.
  std::vector<const sqlkit::Expr*> constants;
  for (const sqlkit::Expr* read :
       collect_top_level(&where, {exp::Column, exp::Literal, exp::Boolean})) {
    if (read->is(exp::Column)) {
      filter_from(resolver().resolve(read, scope));
    } else {
      constants.push_back(read);
    }
  }
  for (const std::string& fqn : subquery_outputs) {
    if (LineageNode* output = graph().get_node_by_fqn(fqn)) {
      filter_from({ResolvedNode{.node = output}});
    }
  }
  for (const sqlkit::Expr* constant : constants) filter_from(resolver().resolve(constant, scope));
}

}  // namespace ostrel::lineage::resolver
