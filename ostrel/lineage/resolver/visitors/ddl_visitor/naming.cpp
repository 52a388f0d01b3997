// Names the DDL visitor gives tables, columns and types.
#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

std::string name_or_sql(const sqlkit::Expr& node) {
  std::string_view name = node.name();
  return name.empty() ? node.sql() : std::string(name);
}

std::string DdlVisitor::_table_fqn(const sqlkit::Expr& tbl) const {
  return resolver::_table_fqn(tbl, context());
}

std::string DdlVisitor::_expr_text(const sqlkit::Expr& expr) { return resolver::_expr_text(expr); }

std::string DdlVisitor::_data_type_str(const sqlkit::Expr& data_type) {
  std::string text(data_type.arg(key::this_).text());
  if (text == "USERDEFINED") {
    // The user's own type name is kept in "kind".
    sqlkit::Arg kind = data_type.arg(key::kind);
    text = kind.node() != nullptr ? kind.node()->sql() : std::string(kind.text());
  }
  std::string params;
  for (const sqlkit::Expr* param : data_type.expressions()) {
    if (param == nullptr) continue;
    if (!params.empty()) params += ", ";
    params += _expr_text(*param);
  }
  if (!params.empty()) text += "(" + params + ")";
  return text;
}

}  // namespace ostrel::lineage::resolver
