#pragma once
// CREATE, DROP, ALTER, COPY and COMMENT into lineage: the catalogue objects a script defines and
// the columns that feed them.
#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"

namespace ostrel::lineage::resolver {

class DdlVisitor : public StatementVisitor {
 public:
  using StatementVisitor::StatementVisitor;
  // Its SET is SET SEARCH_PATH alone; variable SET has run on the composite already.
  void visit_set(const sqlkit::Expr&, Scope&) override {}
  friend class StatementVisitor;
};

}  // namespace ostrel::lineage::resolver
