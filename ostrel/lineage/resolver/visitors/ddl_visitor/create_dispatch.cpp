// CREATE statements to the handler of their kind. Kinds without a handler (functions and
// sequences reaching here from a routine body, for one) leave the graph as it is.
#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

void DdlVisitor::visit_create(const sqlkit::Expr& stmt, Scope& scope) {
  std::string kind = text::upper(stmt.text(sqlkit::key::kind));
  // A foreign table's columns are those of a table to the queries that read it; a dictionary's
  // are filled by its source query, as a table's by its AS SELECT.
  if (kind == "TABLE" || kind == "FOREIGN TABLE" || kind == "DICTIONARY" || kind.empty()) {
    return visit_create_table(stmt, scope);
  }
  if (kind == "VIEW" || kind == "MATERIALIZED VIEW" || kind == "RECURSIVE VIEW") {
    return visit_create_view(stmt, scope);
  }
  if (kind == "INDEX") return visit_create_index(stmt, scope);
  if (kind == "SCHEMA" || kind == "DATABASE") return visit_create_schema(stmt, scope);
  if (kind == "TRIGGER") return visit_create_trigger(stmt, scope);
  if (kind == "TYPE") return visit_create_type(stmt, scope);
  if (text::starts_with(kind, "SET")) return visit_set(stmt, scope);
}

}  // namespace ostrel::lineage::resolver
