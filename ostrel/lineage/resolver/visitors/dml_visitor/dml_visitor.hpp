#pragma once
// INSERT, UPDATE, DELETE, MERGE and multi-table INSERT into lineage: the written table's columns
// from the columns and values that fill them.
#include "ostrel/lineage/resolver/core/statement_visitor/statement_visitor.hpp"

namespace ostrel::lineage::resolver {

class DmlVisitor : public StatementVisitor {
 public:
  using StatementVisitor::StatementVisitor;
  friend class StatementVisitor;
};

}  // namespace ostrel::lineage::resolver
