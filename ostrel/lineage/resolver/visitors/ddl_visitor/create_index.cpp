// CREATE INDEX: indexes carry no lineage; their names are kept in the "indices" metadata of the
// columns they cover, directly or through an expression.
#include <algorithm>
#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

void DdlVisitor::record_index_name(LineageNode& column, const std::string& index_name) {
  Json& indices = column.metadata["indices"];
  // Indexing with [] inserts a null when the key is missing, so this one test both starts a new
  // list and replaces a value that is not a list.
  if (!indices.is_array()) indices = Json::array();
  if (index_name.empty()) {
    if (indices.empty()) indices.push_back("");
    return;
  }
  // Creating an index again under the same name leaves one entry, in its first position.
  if (std::find(indices.begin(), indices.end(), index_name) == indices.end()) {
    indices.push_back(index_name);
  }
}

void DdlVisitor::visit_create_index(const sqlkit::Expr& stmt, Scope&) {
  const sqlkit::Expr* index = stmt.this_();
  if (index == nullptr || index->args().empty()) return;
  // Stays in place when the statement gives no name, as in "CREATE INDEX ON t (a)".
  std::string index_name = "(generated)";
  if (const sqlkit::Expr* name = index->find_arg(key::this_).node()) {
    index_name = name_or_sql(*name);
  }
  const sqlkit::Expr* table = index->find_arg(key::table).node();
  if (table == nullptr || !table->is(exp::Table)) return;
  std::string table_fqn = table_node_fqn(*table);
  const sqlkit::Expr* params = index->find_arg(key::params).node();
  if (params == nullptr || params->args().empty()) return;
  for (const sqlkit::Expr* entry : params->find_arg(key::columns).list()) {
    if (entry == nullptr) continue;
    // An entry can wrap what it indexes, for instance with a sort order. Searching the inner
    // expression for columns makes LOWER(b) count for b.
    const sqlkit::Expr* indexed = entry->this_() != nullptr ? entry->this_() : entry;
    for (const sqlkit::Expr* column : indexed->find_all(exp::Column)) {
      LineageNode* node = graph().get_node_by_fqn(table_fqn + "." + std::string(column->name()));
      // Columns the graph does not know are passed over; an index never adds a node.
      if (node != nullptr) record_index_name(*node, index_name);
    }
  }
}

}  // namespace ostrel::lineage::resolver
