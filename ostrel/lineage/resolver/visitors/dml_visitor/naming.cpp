// How the DML visitor names what it writes: tables as the statement spells them, and the row
// version a RETURNING item reads.
#include <set>
#include <string>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

std::string DmlVisitor::table_node_fqn(const sqlkit::Expr& tbl) const {
  // Read now: a USE earlier in the script changes the names of later statements.
  return resolver::table_node_fqn(tbl, context(), NamelessSchema::written_text);
}

std::optional<std::string> DmlVisitor::detect_version(const sqlkit::Expr& expr) {
  std::set<std::string> versions;
  for (const sqlkit::Expr* column : expr.find_all(exp::Column)) {
    std::string qualifier = text::lower(column->text(key::table));
    if (qualifier == "old" || qualifier == "deleted") versions.insert("old");
    if (qualifier == "new" || qualifier == "inserted") versions.insert("new");
  }
  if (versions.size() != 1) return std::nullopt;
  return *versions.begin();
}

}  // namespace ostrel::lineage::resolver
