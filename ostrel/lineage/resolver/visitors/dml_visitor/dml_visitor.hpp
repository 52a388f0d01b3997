#pragma once
// INSERT, UPDATE, DELETE, MERGE and multi-table INSERT into lineage: the written table's columns
// from the columns and values that fill them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"

namespace ostrel::lineage::resolver {

class DmlVisitor : public StatementVisitor {
 public:
  using StatementVisitor::StatementVisitor;
  friend class StatementVisitor;

  // ---- UPDATE, DELETE, MERGE and multi-table INSERT
  void visit_update(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_delete(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_merge(const sqlkit::Expr& stmt, Scope& scope) override;
  // The RETURNING list of a MERGE, each edge carrying the ON text as its branch condition.
  void _resolve_merge_returning(const sqlkit::Expr& returning, const std::string& tbl_fqn,
                                Scope& scope, const std::string& on_text = "");
  void visit_multitable_inserts(const sqlkit::Expr& stmt, Scope& scope) override;
  // The bare name of the table a query's FROM starts with, or "".
  static std::string _infer_source_table(const sqlkit::Expr* source_select);

  // ---- naming of the DML visitor: tables as written, texts, output names
  // Catalog, database (else the run's default database) and name, as written, joined by ".".
  std::string _table_fqn(const sqlkit::Expr& tbl) const;
  static std::string _expr_text(const sqlkit::Expr& expr);
  static std::string _get_output_name(const sqlkit::Expr& sel_expr, int index);
  // "old" or "new" when the expression's qualifiers name exactly one row version.
  static std::optional<std::string> _detect_version(const sqlkit::Expr& expr);

 private:
  // ---- steps of UPDATE, DELETE and MERGE
  struct WithOptions {
    // DELETE: a CTE replaces an entry of its name in the statement scope instead of joining it.
    bool replace_scope_entry = false;
  };
  void resolve_dml_with(const sqlkit::Expr& stmt, Scope& statement_scope, WithOptions options);

  // Registers a table or subquery joined to the UPDATE target or to a FROM table, with JOIN
  // edges for the column equalities of its ON condition.
  void register_joined_source(const sqlkit::Expr& join, Scope& statement_scope);
  void connect_join_equalities(const sqlkit::Expr& on, Scope& scope);
  void resolve_set_clause(const sqlkit::Expr& stmt, const std::string& target_fqn,
                          Scope& statement_scope);

  struct WhereTarget {
    std::string fqn;
    std::string short_name;
  };
  void resolve_update_where(const sqlkit::Expr& stmt, const WhereTarget& target,
                            Scope& statement_scope, bool has_from);
  // The FILTER edges of an ordinary WHERE clause into `star`, resolving its subqueries first.
  void connect_where_filters(const sqlkit::Expr& where, LineageNode& star, Scope& scope);
  // WHERE CURRENT OF: true when the clause was one, its edge then written.
  bool connect_cursor_filter(const sqlkit::Expr& where, const std::string& target_fqn);

  struct ReturningOptions {
    bool bind_into = true;  // DELETE reads no INTO list
  };
  void resolve_returning_versions(const sqlkit::Expr* returning, const std::string& tbl_fqn,
                                  Scope& statement_scope, ReturningOptions options);
  void bind_returning_into(const sqlkit::Expr& into,
                           const std::vector<LineageNode*>& returned_columns, Scope& scope);

  // What the branches of one MERGE share: the target, the ON text, the target's known columns
  // and the edges the branches wrote.
  struct MergeBranchContext;
  void register_merge_source(const sqlkit::Expr* source, Scope& scope);
  void resolve_merge_branch(const sqlkit::Expr& when, MergeBranchContext& merge, Scope& scope);
  // Of the branch edges equal but for their branch, the first stays without branch marks.
  void merge_alike_branch_edges(const std::vector<LineageEdge*>& branch_edges);
};

}  // namespace ostrel::lineage::resolver
