// Pieces the UPDATE, DELETE and MERGE files of the DML visitor share: names, sources and the
// shared RETURNING table.
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_internal.hpp"

#include <memory>
#include <string>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver::dml_detail {
namespace exp = sqlkit::exp;

TableSource physical_source(std::string name, std::string fqn) {
  return TableSource::create({.name = std::move(name), .fqn = std::move(fqn), .is_physical = true});
}

ReturningItem read_returning_item(const sqlkit::Expr& item) {
  ReturningItem read;
  if (item.is(exp::Alias)) {
    read.expression = item.this_();
    read.output_name = std::string(item.alias());
  } else {
    read.expression = &item;
  }
  if (read.expression == nullptr) read.expression = &item;
  if (read.output_name.empty()) {
    // Named by what the statement wrote: a TRY_CAST item keeps TRY_CAST in its column's name,
    // where transform texts read it as the cast it does.
    read.output_name =
        read.expression->is(exp::Column)
            ? std::string(read.expression->name())
            : text::slice(expr_sql_text(*read.expression, TryCastText::as_written), 0, 50);
  }
  return read;
}

std::string add_returning_table(GraphBuilder& graph, StatementTableNames& names) {
  std::string table = names.claim(kReturningTable);
  graph.add_node({.type = NodeType::SUBQUERY, .name = table, .fqn = table, .table = table});
  return table;
}

LineageNode& add_returning_column(GraphBuilder& graph, const std::string& table,
                                  const std::string& name) {
  return graph.add_node({.type = NodeType::COLUMN,
                         .name = name,
                         .fqn = table + "." + name,
                         .table = table,
                         .parent_id = table});
}

std::unique_ptr<Scope> push_row_version_scope(Scope& statement_scope, const std::string& tbl_fqn) {
  std::unique_ptr<Scope> scope = statement_scope.push();
  // T-SQL's OUTPUT names the versions deleted and inserted.
  for (const char* version : {"old", "new", "deleted", "inserted"}) {
    scope->register_table(physical_source(version, tbl_fqn));
  }
  return scope;
}

}  // namespace ostrel::lineage::resolver::dml_detail
