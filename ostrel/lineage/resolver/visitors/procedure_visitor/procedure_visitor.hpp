#pragma once
// Routine definitions and bodies into lineage: parameters, variables and the statements inside.
#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"

namespace ostrel::lineage::resolver {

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
