#pragma once
// Pieces the UPDATE, DELETE and MERGE files of the DML visitor share.
#include <memory>
#include <string>
#include <string_view>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/scope.hpp"
#include "ostrel/lineage/resolver/core/statement_table_names.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver::dml_detail {

// The table a RETURNING clause writes its columns into; each statement has its own.
inline constexpr std::string_view kReturningTable = "__returning__";

// A table source named `name` over `fqn`, physical and without columns.
TableSource physical_source(std::string name, std::string fqn);

// One RETURNING item: the expression it returns and its output name.
struct ReturningItem {
  const sqlkit::Expr* expression = nullptr;
  std::string output_name{};
};
ReturningItem read_returning_item(const sqlkit::Expr& item);

// The current statement's RETURNING table, added to the graph; its name is returned.
std::string add_returning_table(GraphBuilder& graph, StatementTableNames& names);
LineageNode& add_returning_column(GraphBuilder& graph, const std::string& table,
                                  const std::string& name);

// A child of `statement_scope` in which "old" and "new" (T-SQL: "deleted" and "inserted") all
// name the target.
std::unique_ptr<Scope> push_row_version_scope(Scope& statement_scope, const std::string& tbl_fqn);

}  // namespace ostrel::lineage::resolver::dml_detail
