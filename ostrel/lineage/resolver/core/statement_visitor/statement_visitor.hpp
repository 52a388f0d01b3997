#pragma once
// The base of every statement visitor: wiring into a run, dispatch of one statement by node kind
// to its handler, do-nothing handlers for subclasses to override, and the session statements
// (SET of variables, PREPARE, EXECUTE, DEALLOCATE PREPARE) that every visitor handles itself.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/bridge_builder.hpp"
#include "ostrel/lineage/resolver/core/column_hints.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/naming.hpp"
#include "ostrel/lineage/resolver/core/scope.hpp"
#include "ostrel/lineage/resolver/core/strategy/base.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

using TableIndex = std::map<std::string, std::string>;

class StatementVisitor {
 public:
  // Neither is owned; both live as long as the run. The visitor owns its resolver and bridge.
  StatementVisitor(const StrategyInterface& strategy, GraphBuilder& graph,
                   ResolutionContext& context);
  virtual ~StatementVisitor();
  StatementVisitor(const StatementVisitor&) = delete;
  StatementVisitor& operator=(const StatementVisitor&) = delete;

  const StrategyInterface& strategy() const { return *strategy_; }
  GraphBuilder& graph() const { return *graph_; }
  ResolutionContext& context() const { return *context_; }
  ExpressionResolver& resolver() const { return *resolver_; }
  BridgeBuilder& bridge() const { return *bridge_; }

  // Hands the statement to the handler of its kind; a null statement does nothing.
  virtual void visit(const sqlkit::Expr* stmt, Scope& scope);
  void visit_all(const std::vector<const sqlkit::Expr*>& statements, Scope& scope);

  // ---- handlers; the base ones do nothing unless said otherwise
  virtual void visit_select(const sqlkit::Expr&, Scope&) {}
  virtual void visit_union(const sqlkit::Expr&, Scope&) {}
  virtual void visit_values(const sqlkit::Expr&, Scope&) {}
  virtual void visit_insert(const sqlkit::Expr&, Scope&) {}
  virtual void visit_update(const sqlkit::Expr&, Scope&) {}
  virtual void visit_delete(const sqlkit::Expr&, Scope&) {}
  virtual void visit_merge(const sqlkit::Expr&, Scope&) {}
  virtual void visit_create(const sqlkit::Expr&, Scope&) {}
  virtual void visit_drop(const sqlkit::Expr&, Scope&) {}
  virtual void visit_alter(const sqlkit::Expr&, Scope&) {}
  virtual void visit_call(const sqlkit::Expr&, Scope&) {}
  virtual void visit_command(const sqlkit::Expr&, Scope&) {}
  virtual void resolve_subquery_into(const sqlkit::Expr&, Scope&) {}
  virtual void visit_comment(const sqlkit::Expr&, Scope&) {}
  // Variable assignments of every dialect.
  virtual void visit_set(const sqlkit::Expr& stmt, Scope& scope);
  virtual void visit_multitable_inserts(const sqlkit::Expr&, Scope&) {}
  virtual void visit_copy(const sqlkit::Expr&, Scope&) {}
  virtual void visit_property_eq(const sqlkit::Expr&, Scope&) {}
  virtual void visit_for_in(const sqlkit::Expr&, Scope&) {}
  virtual void visit_prepare(const sqlkit::Expr& stmt, Scope& scope);
  // The text a variable holds according to the SET edges into it; "" when unknown.
  virtual std::string do_trace_variable_value(const LineageNode& var_node);
  virtual void visit_execute(const sqlkit::Expr& stmt, Scope& scope);
  // T-SQL's EXEC (...) and EXEC sp_executesql of a text built at run time: the parser reads
  // the text where it is literal, so what reaches here is reported, not read.
  void report_unread_dynamic_sql(const sqlkit::Expr& stmt);
  virtual void visit_deallocate(const sqlkit::Expr& stmt, Scope& scope);
  virtual void visit_declare(const sqlkit::Expr&, Scope&) {}
  virtual void visit_return_stmt(const sqlkit::Expr&, Scope&) {}
  virtual void visit_get_diagnostics(const sqlkit::Expr& stmt, Scope& scope);
  virtual void visit_cursor_def(const sqlkit::Expr&, Scope&) {}
  virtual void visit_cursor_fetch(const sqlkit::Expr&, Scope&) {}
  virtual void visit_condition(const sqlkit::Expr&, Scope&) {}
  // Calls of routines; the procedure visitor of the run takes them.
  virtual void visit_anonymous(const sqlkit::Expr&, Scope&) {}

  // A bare table name the script's DDL declares under a dotted name gives that name; any other
  // name is returned as it is.
  std::string indexed_table_fqn(std::string table_fqn) const;

  // ---- members the driver sets after construction
  // Shared, not copied: every sub-visitor of a statement reads the same run-wide tables.
  std::shared_ptr<const TableIndex> table_index{};
  std::shared_ptr<const ColumnHints> column_hints{};
  // Whether owning_routine gives the routine the parser filed the statement under.
  bool reads_statement_routine = false;
  // Only the composite and the procedure visitor have one; Anonymous statements need it.
  StatementVisitor* anonymous_block_visitor = nullptr;

  // Lower-cased statement name -> text; absent on a sub-visitor.
  std::optional<std::map<std::string, std::string>> prepared_stmts{};
  std::optional<unsigned long long> set_subq_counter{};

 protected:
  struct SubVisitorOf {
    const StatementVisitor& maker;
  };
  // A sub-visitor: the maker's strategy, graph, resolver and bridge, nothing of its own.
  explicit StatementVisitor(SubVisitorOf of);
  // The routine whose body the top-level statement `stmt` belongs to, as the parser filed it;
  // "" for any other statement.
  std::string owning_routine(const sqlkit::Expr& stmt) const;
  // The trigger table's column that `SET NEW.c = ...` writes inside a trigger body; null for any
  // other target.
  LineageNode* trigger_row_column(const sqlkit::Expr& target);
  // The parameter or local of the routine whose body is read that a bare target names; null
  // for any other target.
  LineageNode* routine_variable_named(const sqlkit::Expr& target, const Scope& scope);
  // The variable `name` (without "@") that an assignment writes: the one the scope knows, else a
  // new one of the routine, or of the script when `routine` is empty.
  LineageNode& assigned_variable(const std::string& name, const std::string& scope_word,
                                 const std::string& routine, Scope& scope);

 private:
  std::string trace_variable_value(const LineageNode& var_node, std::set<std::string>& tracing);

  const StrategyInterface* strategy_;
  GraphBuilder* graph_;
  ResolutionContext* context_;
  std::unique_ptr<ExpressionResolver> owned_resolver_;
  std::unique_ptr<BridgeBuilder> owned_bridge_;
  ExpressionResolver* resolver_;
  BridgeBuilder* bridge_;
};

// Past this many queries, views and prepared statements nested in one another a statement is
// given up as an ordinary error: more than the parser lets a text nest. One level costs several
// kilobytes of stack (more under the sanitizers), so a statement whose levels near the end of
// the thread's stack is given up the same way.
inline constexpr int kMaxStatementDepth = 512;

// Counts nested statement resolution in the run's context, so that input nested too deep for
// the stack ends as an ordinary error.
class StatementDepthGuard {
 public:
  explicit StatementDepthGuard(ResolutionContext& context);
  ~StatementDepthGuard();
  StatementDepthGuard(const StatementDepthGuard&) = delete;
  StatementDepthGuard& operator=(const StatementDepthGuard&) = delete;

 private:
  ResolutionContext& context_;
};

}  // namespace ostrel::lineage::resolver
