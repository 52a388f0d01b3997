#pragma once
// The parts of a column reference that the steps of column resolution read.
#include <string>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"

namespace ostrel::lineage::resolver {

struct ExpressionResolver::ColumnRef {
  const sqlkit::Expr& col;
  std::string col_name;    // last part as written
  std::string table_name;  // "" when unqualified
  bool has_db = false;
  std::string db_name{};
  // catalog, db and table qualifiers joined with "."
  std::string tbl_alias{};
  // The table source the qualifier names in scope, looked up once: the steps never register one.
  TableSource* qualifier_source = nullptr;
  // Qualified by a table source the scope knows: a column, never a variable of that name.
  bool qualified_by_source = false;
};

}  // namespace ostrel::lineage::resolver
