// WHERE of one query block: equalities between columns of different tables (one of them this
// block's) are JOIN edges; everything the clause reads outside nested queries feeds the result's
// star node by FILTER edges carrying the clause text.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// What the clause reads outside nested queries, by kind, each in the order one walk meets it.
struct WhereReads {
  std::vector<const sqlkit::Expr*> equalities;
  std::vector<const sqlkit::Expr*> columns;
  std::vector<const sqlkit::Expr*> constants;
  std::vector<const sqlkit::Expr*> parameters;
};

WhereReads collect_where_reads(const sqlkit::Expr* where) {
  WhereReads reads;
  for (const sqlkit::Expr* node : collect_top_level(
           where, {exp::EQ, exp::Column, exp::Literal, exp::Boolean, exp::Parameter})) {
    if (node->is(exp::EQ)) reads.equalities.push_back(node);
    if (node->is(exp::Column)) reads.columns.push_back(node);
    if (node->is({exp::Literal, exp::Boolean})) reads.constants.push_back(node);
    if (node->is(exp::Parameter)) reads.parameters.push_back(node);
  }
  return reads;
}

}  // namespace

void SelectVisitor::resolve_where_filter(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* where = stmt.find_arg(key::where).node();
  if (where == nullptr) return;
  const std::string& result_table = scope.result_table();
  LineageNode& star = graph().get_or_create_star_node(result_table, result_table);

  // Only equalities between columns ask which tables are this block's.
  std::optional<std::unordered_set<std::string_view>> local_tables;
  auto note_local_tables = [&] {
    if (local_tables) return;
    local_tables.emplace();
    for (const auto& [name, source] : scope.tables()) {
      local_tables->insert(source->fqn);
      local_tables->insert(source->name);
    }
  };
  // Insertion order, so that the join columns reach the star node in the order met. The nodes
  // themselves: one a replayed routine put in the graph has no entry by fqn to be found again.
  std::vector<const LineageNode*> join_columns;
  std::unordered_set<std::string> joined;
  auto add_join_column = [&](const LineageNode& column) {
    if (joined.insert(column.fqn).second) join_columns.push_back(&column);
  };

  // Nested queries resolved below leave the clause's own nodes as they are.
  const WhereReads reads = collect_where_reads(where);
  for (const sqlkit::Expr* equality : reads.equalities) {
    const sqlkit::Expr* left = equality->this_();
    const sqlkit::Expr* right = equality->expression();
    if (left == nullptr || right == nullptr || !left->is(exp::Column) || !right->is(exp::Column)) {
      continue;
    }
    note_local_tables();
    std::vector<ResolvedNode> left_sources = resolver().resolve(left, scope);
    std::vector<ResolvedNode> right_sources = resolver().resolve(right, scope);
    ConnectOptions join_options{.default_type = EdgeType::JOIN,
                                .condition = expr_sql_text(*equality)};
    for (const ResolvedNode& left_source : left_sources) {
      for (const ResolvedNode& right_source : right_sources) {
        const LineageNode& l = *left_source.node;
        const LineageNode& r = *right_source.node;
        if (l.table.empty() || r.table.empty() || l.table == r.table) continue;
        if (l.type != NodeType::COLUMN || r.type != NodeType::COLUMN) continue;
        if (!local_tables->contains(l.table) && !local_tables->contains(r.table)) continue;
        add_join_column(l);
        add_join_column(r);
        bridge().connect_expr_to_target(left_source, r, join_options);
      }
    }
  }

  resolve_where_subqueries(*where, scope);
  std::vector<LineageNode*> subquery_outputs = own_subquery_outputs(scope);
  std::string clause_text = expr_sql_text(*where);
  shorten_edge_text(clause_text);  // once, not in each of the clause's edges
  auto filter_edge = [&](const LineageNode& source) {
    bridge().add_edge({.source_id = source.id,
                       .target_id = star.id,
                       .type = EdgeType::FILTER,
                       .condition = clause_text});
  };

  for (const sqlkit::Expr* column : reads.columns) {
    for (const ResolvedNode& source : resolver().resolve(column, scope)) {
      if (!joined.contains(source.node->fqn)) filter_edge(*source.node);
    }
  }
  for (LineageNode* output : subquery_outputs) filter_edge(*output);
  for (const sqlkit::Expr* constant : reads.constants) {
    for (const ResolvedNode& source : resolver().resolve(constant, scope)) {
      filter_edge(*source.node);
    }
  }
  for (const LineageNode* column : join_columns) {
    if (!graph().is_removed(*column)) filter_edge(*column);
  }
  for (const sqlkit::Expr* parameter : reads.parameters) {
    for (const ResolvedNode& source : resolver().resolve(parameter, scope)) {
      bridge().add_edge(
          {.source_id = source.node->id, .target_id = star.id, .type = EdgeType::FILTER});
    }
  }
}

}  // namespace ostrel::lineage::resolver
