#pragma once
// Routine definitions and the procedural statements of their bodies into lineage: parameters,
// return values, calls, cursors, RETURN, guards, assignments, declarations and FOR loops.
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ostrel/lineage/resolver/visitors/delegating_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/plsql_body_visitor/plsql_body_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/block_flow.hpp"

namespace ostrel::lineage::resolver {

// The upper-cased LANGUAGE a CREATE of a routine names, "" when it names none.
std::string declared_language(const sqlkit::Expr& create);

class ProcedureVisitor : public DelegatingVisitor {
 public:
  ProcedureVisitor(const StrategyInterface& strategy, GraphBuilder& graph,
                   ResolutionContext& context, PlsqlBodyVisitor* plsql_body_visitor = nullptr)
      : DelegatingVisitor(strategy, graph, context), _plsql_body_visitor(plsql_body_visitor) {
    // Anonymous calls inside routine bodies come back here.
    anonymous_block_visitor = this;
  }
  PlsqlBodyVisitor* plsql_body_visitor() const { return _plsql_body_visitor; }

  // ---- routine definitions
  void visit_create(const sqlkit::Expr& stmt, Scope& scope) override;
  // Whether the routines' parameters come from their trees alone, no record of the adapter's
  // giving them (T-SQL): they are then read, types and all, ahead of the statements.
  bool reads_parameters_alone() const;
  // Whether the CREATE's parameters are read from its tree ahead of the statements: every
  // routine's where the trees alone give them, a PL/SQL routine's read into a tree (a package's
  // member has no record of them).
  bool declares_parameters_ahead(const sqlkit::Expr& create) const;
  // The parameter nodes of a CREATE FUNCTION or PROCEDURE, ahead of its statement: the script's
  // calls may come before the definition. The definition finds them made.
  void declare_parameters(const sqlkit::Expr& stmt);
  // The body a CREATE TRIGGER carries, resolved like a routine's while the trigger context the
  // header set holds; its edges run on the trigger.
  void resolve_trigger_body(const sqlkit::Expr& stmt, Scope& scope);
  void resolve_inline_select(const sqlkit::Expr& stmt, Scope& scope,
                             const std::string& proc_name = "",
                             const std::optional<std::set<std::string>>& ast_param_names = {});
  // The nodes and edges appended after the two marks (list lengths) get the routine as their
  // provenance.
  void tag_proc_provenance(const std::string& proc_fqn, std::size_t nodes_before,
                           std::size_t edges_before);

  // ---- calls
  void visit_anonymous(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_call(const sqlkit::Expr& stmt, Scope& scope) override;

  // ---- naming
  static std::string get_proc_name(const sqlkit::Expr* name_expr);
  // The routine's own name as its language names it.
  std::string routine_name(const sqlkit::Expr* name_expr) const;
  std::string build_proc_fqn(const sqlkit::Expr* name_expr);
  static std::string build_param_signature(std::span<sqlkit::Expr* const> params);
  static std::string get_body_text(const sqlkit::Expr& stmt);
  std::string next_suffix();

  // ---- RETURN, cursors, bulk binds
  void visit_return_stmt(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_cursor_def(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_cursor_fetch(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_bulk_collect_into(const sqlkit::Expr& select_stmt, const sqlkit::Expr& into_clause,
                               Scope& scope);

  // ---- guards, assignments, declarations, loops
  void visit_condition(const sqlkit::Expr& stmt, Scope& scope) override;
  void register_function_bridge(const std::string& proc_name, Scope& scope);
  void visit_property_eq(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_for_in(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_declare(const sqlkit::Expr& stmt, Scope& scope) override;
  // DECLARE @t TABLE (...): a table of the declaring routine's, its columns in their order.
  void declare_table_variable(const std::string& name, const sqlkit::Expr& columns);

  // What a cursor's declaration or opening left for its fetches.
  struct CursorEntry {
    std::string routine;                // the routine whose body declares it, "" when unknown
    std::string table;                  // "__cursor__" + name, with a suffix past the first routine
    std::vector<LineageNode*> columns;  // in select-list order
  };
  // The cursors of one name: by lower-cased routine, and the one declared or opened last.
  struct CursorsOfName {
    std::map<std::string, CursorEntry> by_routine;
    CursorEntry* latest = nullptr;
  };
  // Cursors by lower-cased name.
  const std::map<std::string, CursorsOfName>& cursors() const { return cursors_; }

 private:
  // Arguments, by place or by name, feed the routine's input parameters; an output parameter
  // feeds back the variable its argument names.
  void bind_call_arguments(std::vector<LineageNode*> params, std::span<sqlkit::Expr* const> args,
                           Scope& scope);
  struct RoutineHeader;
  RoutineHeader read_header(const sqlkit::Expr& stmt);
  // One parameter of a header: its definition, its node and its place (from 1).
  struct HeaderParameter {
    const sqlkit::Expr* definition;
    LineageNode* node;
    int position;
  };
  // The one reader of a header's parameters: each named one's node, made when new.
  std::vector<HeaderParameter> parameter_nodes(const RoutineHeader& header);
  void resolve_body(const sqlkit::Expr& stmt, Scope& scope, const RoutineHeader& header);
  void resolve_string_body(const sqlkit::Expr& stmt, Scope& scope, const RoutineHeader& header,
                           bool& done);
  void resolve_block(const sqlkit::Expr& block, Scope& scope, const RoutineHeader& header);
  void resolve_block_statement(const sqlkit::Expr& stmt, Scope& scope, const RoutineHeader& header);
  void resolve_if_block(const sqlkit::Expr& stmt, Scope& scope, const RoutineHeader& header);
  void resolve_row_loop(const sqlkit::Expr& loop, Scope& scope, const RoutineHeader& header);
  void bind_cursor_arguments(const std::string& cursor, std::span<sqlkit::Expr* const> arguments,
                             Scope& scope);
  // A statement of a body that is no block, branch, loop or handler.
  void resolve_leaf_statement(const sqlkit::Expr& stmt, Scope& scope, const RoutineHeader& header);

  // ---- what the walk gives of the branches, loops and handlers around a statement
  // PL/pgSQL's statements in a branch carry it on their edges; other languages' conditions are
  // guard columns.
  bool marks_branches() const;
  // The innermost branch's condition and outcome, or the handler's, as the edges of a statement
  // in it carry them while it is resolved; empty in a loop alone.
  Json branch_metadata() const;
  // The edges added since `edges_before` run in the statement's branch, loop or handler; the
  // constants its condition compares with become literal nodes.
  void mark_branch_edges(std::size_t edges_before);
  // The graph builder's branch metadata for as long as it lives.
  class InBranch {
   public:
    InBranch(GraphBuilder& graph, Json metadata);
    ~InBranch();
    InBranch(const InBranch&) = delete;
    InBranch& operator=(const InBranch&) = delete;

   private:
    GraphBuilder& graph_;
  };
  void resolve_return_body(const sqlkit::Expr& body, Scope& scope, const RoutineHeader& header);
  void resolve_table_return(const sqlkit::Expr& body, const RoutineHeader& header);
  // The condition of an IF or WHILE block of a parsed body as a guard column.
  void resolve_block_guard(const sqlkit::Expr* condition, Scope& scope,
                           const RoutineHeader& header);
  // Resolves one statement of a body and tags what it made with the routine.
  template <typename Resolve>
  void with_provenance(const std::string& proc_fqn, Resolve&& resolve);

  // The cursor of this name that `routine` reads: its own, else the latest one declared.
  const CursorEntry* find_cursor(const std::string& name, const std::string& routine) const;
  // Table names of the cursor a routine declares, and its entry, made when new.
  CursorEntry& cursor_for_routine(const std::string& name, const std::string& routine);
  void record_cursor(const std::string& name, const std::string& source_table, CursorEntry& entry,
                     const std::vector<LineageNode*>& source_columns);
  // The cursor `name` of `routine` opened for `query`: the query resolved into the cursor's
  // source table, whose columns the cursor's own table copies.
  CursorEntry& open_cursor_for(const std::string& name, const std::string& routine,
                               const sqlkit::Expr& query, Scope& scope);

  // The first COLUMN node of a lower-cased name in graph order, for guard words.
  LineageNode* first_column_named(const std::string& lowered_name);

  PlsqlBodyVisitor* _plsql_body_visitor;
  std::optional<unsigned long long> _suffix_cnt{};
  std::map<std::string, CursorsOfName> cursors_;
  // Loops over a query's rows met so far: each loop's cursor is named by its place among them.
  std::size_t query_loops_ = 0;
  // Plain routine fqn -> the parameter signature of its first CREATE in this run.
  std::map<std::string, std::string> first_signatures_;
  // The branches, loops and handlers around the body statement being walked.
  BlockFlow flow_;
  // The queries INTO variables of the body being walked: each has a result of its own, named
  // after the routine's ("__result___5_1", ...), so that two never share their columns.
  struct IntoQueries {
    std::string base;
    std::size_t count = 0;
  };
  IntoQueries into_queries_;
  // The next IF walked is the ELSIF of the one before.
  bool elsif_next_ = false;
  // Lower-cased (routine, guard text) pairs already made into guard columns.
  std::set<std::pair<std::string, std::string>> guards_;
  std::unordered_map<std::string, LineageNode*> columns_by_name_;
  std::size_t columns_seen_ = 0;
};

}  // namespace ostrel::lineage::resolver
