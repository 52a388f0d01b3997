// How the DML visitor names what it writes: tables as the statement spells them, expressions by
// their SQL, select items by alias or column, and the row version a RETURNING item reads.
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

std::string identifier_text(const sqlkit::Arg& part) {
  if (part.is_text()) return std::string(part.text());
  const sqlkit::Expr* node = part.node();
  if (node == nullptr) return "";
  std::string_view name = node->name();
  return name.empty() ? node->sql() : std::string(name);
}

}  // namespace

std::string DmlVisitor::_table_fqn(const sqlkit::Expr& tbl) const {
  // Read now: a USE earlier in the script changes the names of later statements.
  const std::string& default_db = context().DEFAULT_DB;
  std::vector<std::string> parts;
  if (sqlkit::Arg catalog = tbl.find_arg(key::catalog); catalog.truthy()) {
    parts.push_back(identifier_text(catalog));
  }
  if (sqlkit::Arg db = tbl.find_arg(key::db); db.truthy()) {
    parts.push_back(identifier_text(db));
  } else if (!default_db.empty()) {
    parts.push_back(default_db);
  }
  // A temporary table keeps its mark: #t is not the permanent table t.
  std::string_view name = tbl.name();
  bool temporary = _is_temp_identifier(&tbl) && !name.starts_with('#');
  parts.push_back(temporary ? "#" + std::string(name) : std::string(name));
  return text::join(parts, ".");
}

std::string DmlVisitor::_expr_text(const sqlkit::Expr& expr) {
  try {
    return expr.sql();
  } catch (...) {
  }
  try {
    return expr.dump();
  } catch (...) {
  }
  return std::string(expr.key());
}

std::string DmlVisitor::_get_output_name(const sqlkit::Expr& sel_expr, int index) {
  if (sel_expr.is(exp::Alias) && !sel_expr.alias().empty()) return std::string(sel_expr.alias());
  if (sel_expr.is(exp::Column)) return std::string(sel_expr.name());
  if (sel_expr.is(exp::Star)) return "*";
  if (!sel_expr.alias().empty()) return std::string(sel_expr.alias());
  return "_col" + std::to_string(index + 1);
}

std::optional<std::string> DmlVisitor::_detect_version(const sqlkit::Expr& expr) {
  std::set<std::string> versions;
  for (const sqlkit::Expr* column : expr.find_all(exp::Column)) {
    std::string qualifier = text::lower(column->text(key::table));
    if (qualifier == "old" || qualifier == "new") versions.insert(qualifier);
  }
  if (versions.size() != 1) return std::nullopt;
  return *versions.begin();
}

}  // namespace ostrel::lineage::resolver
