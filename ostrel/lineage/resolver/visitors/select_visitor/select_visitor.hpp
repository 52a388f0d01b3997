#pragma once
// One query into lineage: its clauses in a fixed order, its output into the scope's result
// table, and every FROM source registered in the query's scope. The projection, join, filter,
// grouping and set-operation steps are declared here and filled in with their own work.
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"

namespace ostrel::lineage::resolver {

class SelectVisitor : public StatementVisitor, public NestedQueryVisitor {
 public:
  using StatementVisitor::StatementVisitor;

  void visit_select(const sqlkit::Expr& stmt, Scope& scope) override;

  // ---- WITH and FROM; the returned scopes belong to this visitor
  Scope& _resolve_cte(const sqlkit::Expr& stmt, Scope& scope) override;
  Scope& _resolve_from(const sqlkit::Expr& stmt, Scope& scope) override;
  void _register_source(const sqlkit::Expr& source, Scope& scope);
  void _register_table_source(const sqlkit::Expr& tbl, Scope& scope);
  void _register_subquery_source(const sqlkit::Expr& subquery, Scope& scope);
  void _register_lateral_source(const sqlkit::Expr& lateral, Scope& scope);
  void _register_values_source(const sqlkit::Expr& vals, Scope& scope);
  void _register_unnest_source(const sqlkit::Expr& unnest, Scope& scope);

  // Lower-cased VALUES source name -> lower-cased column -> the column's literal per row; only
  // lists of more than one row, and only while the query that registered them runs.
  using ValuesRows = OrderedMap<std::vector<LineageNode*>>;
  std::optional<std::map<std::string, ValuesRows>> _values_multi_row{};

  // ---- views of the catalogue, resolved from their definitions
  void _expand_view_references(Scope& scope);
  std::vector<LineageNode*> _resolve_view_ddl(const std::string& view_fqn,
                                              const std::string& view_ddl, Scope& scope);

  // ---- the select list, for plain items: one output column per item into the result table
  std::vector<LineageNode*> _resolve_select_list(const sqlkit::Expr& stmt, Scope& scope) override;

  // ---- steps whose work belongs to the join, filter, grouping, hierarchy, pivot, lateral view
  // and set-operation resolution; they add nothing yet
  void _resolve_joins(const sqlkit::Expr&, Scope&) override {}
  void visit_union(const sqlkit::Expr&, Scope&) override {}
  void _resolve_connect_by(const sqlkit::Expr&, Scope&) {}
  void _resolve_pivots(const sqlkit::Expr&, Scope&) {}
  void _resolve_lateral_view(const sqlkit::Expr&, Scope&) {}
  void _resolve_group_by(const sqlkit::Expr&, Scope&) {}
  void _inject_hierarchical_metadata() {}
  void _resolve_having(const sqlkit::Expr&, Scope&) {}
  void _resolve_qualify(const sqlkit::Expr&, Scope&) {}
  void _resolve_where_filter(const sqlkit::Expr&, Scope&) {}
  // The IN, EXISTS and scalar subqueries of a condition, each into a table of its own.
  void _resolve_where_subqueries(const sqlkit::Expr&, Scope&) {}
  void _resolve_order_by(const sqlkit::Expr&, Scope&) {}
  void _connect_star_columns(Scope&) {}

 private:
  friend class StatementVisitor;

  // A child of `parent` that lives as long as this visitor.
  Scope& child_scope(Scope& parent);
  // Runs a nested query into `result_table` in a child of `scope`; returns its output columns
  // keyed by lower-cased name.
  ColumnMap resolve_nested_query(const sqlkit::Expr& body, Scope& scope,
                                 const std::string& result_table);

  // Output targets of a query with INTO, each run after the shared first steps.
  void into_file(const sqlkit::Expr& stmt, const sqlkit::Expr& path_literal, Scope& scope);
  void into_variables(const sqlkit::Expr& stmt, std::vector<LineageNode*> variables,
                      bool placeholders, Scope& scope);
  void into_new_table(const sqlkit::Expr& stmt, const sqlkit::Expr& into,
                      const std::string& first_key, Scope& scope);
  // WITH, FROM, joins, GROUP BY and the select list; the scope the later steps run in.
  Scope& leading_steps(const sqlkit::Expr& stmt, Scope& scope, bool lateral_view = false);
  void trailing_steps(const sqlkit::Expr& stmt, Scope& from_scope, bool star_columns = true);
  // The output columns of the body just run into `result_table`: those its select list made
  // or touched, else the table's columns made since `first_new_node`.
  ColumnMap collect_outputs(const std::string& result_table, std::size_t first_new_node) const;
  // Removes the table's columns made since `first_new_node` that `columns` does not hold; their
  // edges move to the kept column of the same name, or go with them.
  void drop_orphan_columns(const std::string& table, const ColumnMap& columns,
                           std::size_t first_new_node);

  std::deque<std::unique_ptr<Scope>> scopes_;
  std::vector<LineageNode*> last_outputs_;
  // The select-list outputs of the latest query into each result table.
  std::map<std::string, std::vector<LineageNode*>> outputs_by_result_;
  std::unordered_set<const sqlkit::Expr*> registered_subqueries_;
  // The run-wide number of each unaliased LATERAL node, which the FROM sweeps offer twice.
  std::unordered_map<const sqlkit::Expr*, unsigned long long> lateral_numbers_;
};

// Nodes of the target classes below `root`, not entering nested queries; depth first, later
// arguments first.
std::vector<const sqlkit::Expr*> _collect_top_level(const sqlkit::Expr* root,
                                                    sqlkit::ClassList target_types);
// Whether `ancestor` (by identity) is above `node`.
bool _is_descendant_of(const sqlkit::Expr& node, const sqlkit::Expr& ancestor);

// (bare name, link) of a table reference: "orders@remote" is ("orders", "remote") unless quoted.
std::pair<std::string, std::string> _split_dblink_name(const sqlkit::Expr& tbl);

}  // namespace ostrel::lineage::resolver
