#pragma once
// The base of the engine's visitors: a statement visitor that hands parts of a statement (a
// query in a routine body, the SELECT of an INSERT, the rows of a view) to fresh visitors of the
// other kinds, and gives queries nested in expressions a select visitor of their own.
#include <memory>

#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"

namespace ostrel::lineage::resolver {

class SelectVisitor;
class DmlVisitor;
class DdlVisitor;

class DelegatingVisitor : public StatementVisitor {
 public:
  // Neither is owned; both live as long as the run.
  DelegatingVisitor(const StrategyInterface& strategy, GraphBuilder& graph,
                    ResolutionContext& context);

  // ---- sub-visitors: they borrow this visitor's wiring and must not outlive it
  std::unique_ptr<SelectVisitor> make_select_visitor() const;
  std::unique_ptr<DmlVisitor> make_dml_visitor() const;
  std::unique_ptr<DdlVisitor> make_ddl_visitor() const;

  // Sends a statement of a routine body to a fresh sub-visitor of its kind.
  void visit_general(const sqlkit::Expr* stmt, Scope& scope);

 protected:
  explicit DelegatingVisitor(SubVisitorOf of) : StatementVisitor(of) {}
};

}  // namespace ostrel::lineage::resolver
