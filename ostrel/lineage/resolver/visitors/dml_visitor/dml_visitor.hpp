#pragma once
// INSERT, UPDATE, DELETE, MERGE and multi-table INSERT into lineage: the written table's columns
// from the columns and values that fill them.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/resolver/visitors/delegating_visitor.hpp"

namespace ostrel::lineage::resolver {

// ---- INSERT
// What an INSERT writes into: its table, the columns it names and how the table is marked.
struct InsertTarget {
  const sqlkit::Expr* table = nullptr;         // the table expression, not a graph node
  std::vector<const sqlkit::Expr*> columns{};  // the explicit column list, INSERT order
  std::string table_fqn{};
  bool is_temporary = false;
  std::set<std::string> partition_keys{};
  std::optional<std::string> alias{};
  // INSERT ... BY NAME: each output goes to the column of its name, whatever its place.
  bool by_name = false;
};

// The rows an upsert clause reads on the query path: the intermediate table and the entries
// the INSERT's own statement wrote, so that the clause never reads another statement's mapping.
struct UpsertSource {
  std::string table{};
  std::vector<LineageNode*> columns{};  // the statement's intermediate columns
  const GraphBuilder::EntryRecorder* statement_entries = nullptr;
  // On the VALUES path: each row's value per lower-cased column name.
  std::vector<std::map<std::string, const sqlkit::Expr*>> value_rows{};
};

class DmlVisitor : public DelegatingVisitor {
 public:
  using DelegatingVisitor::DelegatingVisitor;
  friend class DelegatingVisitor;

  // ---- INSERT
  void visit_insert(const sqlkit::Expr& stmt, Scope& scope) override;
  void resolve_returning(const sqlkit::Expr& returning, const std::string& tbl_fqn, Scope& scope);
  InsertTarget unwrap_insert_target(const sqlkit::Expr& stmt) const;
  // A table written as an INSERT names it (`t`, `t (a, b)`), with the columns of a list given
  // apart.
  InsertTarget insert_target(const sqlkit::Expr* written,
                             std::vector<const sqlkit::Expr*> columns) const;
  void resolve_insert_select(const sqlkit::Expr& stmt, Scope& scope);
  void resolve_return_query_select(const sqlkit::Expr& select_expr,
                                   const std::vector<const sqlkit::Expr*>& insert_cols,
                                   const std::string& func_fqn, Scope& scope);
  void declare_setof_columns(const std::vector<std::string>& names, const std::string& func_fqn,
                             OrderedMap<LineageNode*>& routine_outputs);
  void resolve_insert_values(const sqlkit::Expr& stmt, Scope& scope);
  std::vector<ResolvedNode> resolve_values_subquery(const sqlkit::Expr& val_expr, Scope& scope);
  // PL/SQL's VALUES rec: each field of the record to the target column of its name or place.
  bool resolve_record_row(const sqlkit::Expr& value, const std::string& table_fqn,
                          const std::vector<std::string>& column_names, Scope& scope);
  void register_target_columns_for_odku(const std::string& tbl_fqn,
                                        const std::vector<std::string>& insert_cols, Scope& scope);
  void register_source_table_for_odku(const UpsertSource& source, Scope& scope);
  // The columns the graph holds of `table_fqn`, registered under `name` (a row or target
  // alias the upsert's assignments read).
  void register_columns_for_odku(const std::string& name, const std::string& table_fqn,
                                 const std::string& node_type, Scope& scope);
  void resolve_on_duplicate_key(const sqlkit::Expr& conflict, const std::string& tbl_fqn,
                                Scope& scope, const UpsertSource& source = {});
  // EXCLUDED.col (and a column of a table named excluded) as a column of the target's short
  // name, renamed through `column_map` when it holds the column; nested ones are replaced in
  // their parent.
  static sqlkit::Expr* rewrite_excluded_columns(
      sqlkit::Expr* expr, std::string_view target_table,
      const std::map<std::string, std::string>* column_map = nullptr);
  // MySQL's VALUES(col) as a column of the target's short name, likewise.
  static sqlkit::Expr* rewrite_odku_values(sqlkit::Expr* expr, std::string_view tbl_fqn);
  // A column list entry's name, else its text.
  static std::string column_name_of(const sqlkit::Expr& column);

  // ---- UPDATE, DELETE, MERGE and multi-table INSERT
  void visit_update(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_delete(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_merge(const sqlkit::Expr& stmt, Scope& scope) override;
  // The RETURNING list of a MERGE, each edge carrying the ON text as its branch condition.
  void resolve_merge_returning(const sqlkit::Expr& returning, const std::string& tbl_fqn,
                               Scope& scope, const std::string& on_text = "");
  void visit_multitable_inserts(const sqlkit::Expr& stmt, Scope& scope) override;
  void write_branch_values(const sqlkit::Expr& values, const InsertTarget& target,
                           const std::vector<LineageNode*>& source_columns, Scope& scope);
  // The bare name of the table a query's FROM starts with, or "".
  static std::string infer_source_table(const sqlkit::Expr* source_select);

  // ---- naming of the DML visitor: tables as written and row versions
  // Catalog, database (else the run's default database) and name, as written, joined by ".".
  // Unlike the other readers of table names it keeps the text of a schema part without a name
  // of its own (`"".t`), so UPDATE, DELETE and MERGE name such a table as the statement wrote it.
  std::string table_node_fqn(const sqlkit::Expr& tbl) const;
  // "old" or "new" when the expression's qualifiers name exactly one row version.
  static std::optional<std::string> detect_version(const sqlkit::Expr& expr);

 private:
  // ---- INSERT
  // The statement's WITH clause, each CTE registered on the statement scope.
  void resolve_insert_ctes(const sqlkit::Expr& with, Scope& scope);
  // INSERT ... DEFAULT VALUES: each known column of the target from its default.
  void resolve_default_values(const sqlkit::Expr& stmt);
  LineageNode& add_target_table(const InsertTarget& target);
  // The target's column `name`, created when the graph has none.
  LineageNode& target_column(const std::string& tbl_fqn, const std::string& name);
  // The literal a DEFAULT value stands for: the column's declared default, else the keyword.
  LineageNode& default_source_for(const std::optional<std::string>& default_value);

  // Names the run knows for a target's columns, in order: the script's own column lists, the
  // metadata provider's columns, and the columns the script's DDL declared.
  std::vector<std::string> column_hints_for(const std::string& table_fqn) const;
  // The names of a table's columns the script shows, not certainly in the table's order: its
  // column list, else the columns its queries read.
  std::vector<std::string> hinted_column_names(const std::string& table_fqn) const;
  static std::vector<std::string> metadata_column_names(const Scope& scope,
                                                        const std::string& table_fqn);
  std::vector<std::string> ddl_columns_of(const std::string& table_fqn) const;

  // A column the query wrote into `result_table` joins the shared intermediate table under its
  // own id.
  void adopt_into_insert_source(LineageNode& node, const std::string& result_table);
  // The target's columns for the query's outputs, keyed by lower-cased name (and by the output
  // name a derived column stands for).
  ColumnMap insert_target_columns(const sqlkit::Expr& stmt, const InsertTarget& target,
                                  const ColumnMap& source_columns, Scope& scope);
  // Edges from the intermediate columns into the target's; returns the intermediate columns a
  // star mapping added.
  std::vector<LineageNode*> map_insert_source(const sqlkit::Expr& query, const InsertTarget& target,
                                              const ColumnMap& source_columns,
                                              const ColumnMap& target_columns,
                                              const std::string& result_table, Scope& scope);
  // The table whose columns an unexpanded "*" output stands for, or "".
  std::string star_source_table(const sqlkit::Expr& query, const LineageNode& star);
  // SELECT of bare columns over a "__vars_" subquery, straight into the target.
  void resolve_vars_projection(const sqlkit::Expr& query, const InsertTarget& target, Scope& scope);

  // The node a RETURNING ... INTO target names, created as a variable when none is known.
  LineageNode& returning_into_target(const std::string& name, const Scope& scope);

  // ---- steps of UPDATE, DELETE and MERGE
  void resolve_dml_with(const sqlkit::Expr& stmt, Scope& statement_scope);

  // Registers a table or subquery joined to the UPDATE target or to a FROM table, with JOIN
  // edges for the column equalities of its ON condition.
  void register_joined_source(const sqlkit::Expr& join, Scope& statement_scope);
  // A derived table of UPDATE ... FROM or DELETE ... USING: its query resolved into a
  // table of its alias, registered with the columns it writes.
  void register_subquery_source(const sqlkit::Expr& subquery, Scope& statement_scope);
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
  // RETURNING ... BULK COLLECT INTO: returned column i fills an element column of collection i.
  // False when `into` fills no collection.
  bool bind_returning_bulk_collect(const sqlkit::Expr& into,
                                   const std::vector<LineageNode*>& returned_columns);
  // OUTPUT ... INTO a table (a table variable, a temporary table), with a column list or by
  // position: whether `into` names one, and the rows it writes there.
  static bool names_table(const sqlkit::Expr& into);
  // A returned star (`*`, `inserted.*`) of a table whose columns the run knows: a returned column
  // per column of the table, added to `returned`; false, and nothing added, for any other item.
  bool return_star_columns(const sqlkit::Expr& item, const std::string& tbl_fqn,
                           const std::string& returning_table, std::vector<LineageNode*>& returned);
  void write_returned_rows(const sqlkit::Expr& into,
                           const std::vector<LineageNode*>& returned_columns);

  // What the branches of one MERGE share: the target, the ON text, the target's known columns
  // and the edges the branches wrote.
  struct MergeBranchContext;
  void register_merge_source(const sqlkit::Expr* source, Scope& scope);
  void resolve_merge_branch(const sqlkit::Expr& when, MergeBranchContext& merge, Scope& scope);
  // Of the branch edges equal but for their branch, the first stays without branch marks.
  void merge_alike_branch_edges(const std::vector<LineageEdge*>& branch_edges);
};

}  // namespace ostrel::lineage::resolver
