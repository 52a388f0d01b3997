#pragma once
// The statement visitors of the engine. Those other than the SELECT visitor keep the base's
// do-nothing handlers for now.
#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"

namespace ostrel::lineage::resolver {

class DmlVisitor : public StatementVisitor {
 public:
  using StatementVisitor::StatementVisitor;
  friend class StatementVisitor;
};

class DdlVisitor : public StatementVisitor {
 public:
  using StatementVisitor::StatementVisitor;
  // Its SET is SET SEARCH_PATH alone; variable SET has run on the composite already.
  void visit_set(const sqlkit::Expr&, Scope&) override {}
  friend class StatementVisitor;
};

class PlsqlBodyVisitor : public StatementVisitor {
 public:
  using StatementVisitor::StatementVisitor;
};

class ProcedureVisitor : public StatementVisitor {
 public:
  ProcedureVisitor(const StrategyInterface& strategy, GraphBuilder& graph,
                   ResolutionContext& context, PlsqlBodyVisitor& plsql_body_visitor)
      : StatementVisitor(strategy, graph, context), plsql_body_visitor_(&plsql_body_visitor) {}
  PlsqlBodyVisitor& plsql_body_visitor() const { return *plsql_body_visitor_; }
  virtual void visit_anonymous(const sqlkit::Expr&, Scope&) {}

 private:
  PlsqlBodyVisitor* plsql_body_visitor_;
};

}  // namespace ostrel::lineage::resolver
