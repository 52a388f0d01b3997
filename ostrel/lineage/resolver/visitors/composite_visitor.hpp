/*
 * Sends SQL statements of every routed kind to a select, DML, DDL or procedure visitor, all of
 * them working on one graph and one resolution context. The caller enters through visit, and the
 * visit_* overrides forward the statement, some of them noting the statement type or the current
 * routine on the way. The factory picks the strategy for a dialect and returns it together with
 * the composite, which refers to it and must not outlive it.
 */
#pragma once
// The visitor the resolution driver talks to: it owns one visitor of each kind and routes each
// statement to it; session statements run on the composite itself.
#include <memory>
#include <string_view>

#include "ostrel/lineage/resolver/core/strategy/registry.hpp"
#include "ostrel/lineage/resolver/visitors/delegating_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/visitors.hpp"

namespace ostrel::lineage::resolver {

class CompositeVisitor : public DelegatingVisitor {
 public:
  CompositeVisitor(const StrategyInterface& strategy, GraphBuilder& graph,
                   ResolutionContext& context);

  void visit(const sqlkit::Expr* stmt, Scope& scope) override;

  void visit_select(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_union(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_values(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_insert(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_update(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_delete(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_merge(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_create(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_drop(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_alter(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_call(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_command(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_comment(const sqlkit::Expr& stmt, Scope& scope) override;
  void resolve_subquery_into(const sqlkit::Expr& into, Scope& scope) override;
  void visit_set(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_multitable_inserts(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_copy(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_property_eq(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_for_in(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_declare(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_return_stmt(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_cursor_def(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_cursor_fetch(const sqlkit::Expr& stmt, Scope& scope) override;
  void visit_condition(const sqlkit::Expr& stmt, Scope& scope) override;

  // These accessors are const but hand out mutable visitors, since the constness of a unique_ptr
  // does not reach its target. The references are good only as long as the composite lives.
  SelectVisitor& select_visitor() const { return *select_visitor_; }
  DmlVisitor& dml_visitor() const { return *dml_visitor_; }
  DdlVisitor& ddl_visitor() const { return *ddl_visitor_; }
  PlsqlBodyVisitor& plsql_body_visitor() const { return *plsql_body_visitor_; }
  ProcedureVisitor& procedure_visitor() const { return *procedure_visitor_; }

 private:
  void set_statement_type(std::string_view statement_type);

  std::unique_ptr<SelectVisitor> select_visitor_;
  std::unique_ptr<DmlVisitor> dml_visitor_;
  std::unique_ptr<DdlVisitor> ddl_visitor_;
  // Keep this member above procedure_visitor_, which holds a raw pointer to it. Members are built
  // in the order of declaration and destroyed in reverse, so the pointer is never left without its
  // target.
  std::unique_ptr<PlsqlBodyVisitor> plsql_body_visitor_;
  std::unique_ptr<ProcedureVisitor> procedure_visitor_;
};

class StatementVisitorFactory {
 public:
  // The strategy outlives the composite through the pointer kept in `strategy`.
  struct Created {
    // Declared first so that it is destroyed last, after the visitor that refers to it. The
    // factory's braced return also relies on this order.
    StrategyPtr strategy;
    std::unique_ptr<CompositeVisitor> visitor;
  };
  // The graph and the context are borrowed by reference, so the caller has to keep both alive as
  // long as the returned visitor is in use.
  static Created create(std::string_view dialect, GraphBuilder& graph, ResolutionContext& context);
};

}  // namespace ostrel::lineage::resolver
