// Routine names, fully qualified names with their overload signature, the text handed to the
// body visitor and the run's suffix counter.
#include <sstream>

#include "ostrel/lineage/resolver/visitors/procedure_visitor/procedure_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

std::string ProcedureVisitor::get_proc_name(const sqlkit::Expr* name_expr) {
  if (name_expr == nullptr) return "";
  if (const sqlkit::Expr* inner = name_expr->this_(); inner != nullptr && !inner->name().empty()) {
    return std::string(inner->name());
  }
  if (!name_expr->name().empty()) return std::string(name_expr->name());
  return name_expr->sql();
}

namespace {

void collect_qualifiers(const sqlkit::Expr& node, std::vector<std::string>& parts) {
  for (sqlkit::ArgKey qualifier : {key::catalog, key::db}) {
    const sqlkit::Expr* part = node.find_arg(qualifier).node();
    if (part == nullptr) continue;
    std::string text = name_or_sql(*part);
    if (!text.empty()) parts.push_back(std::move(text));
  }
}

}  // namespace

std::string ProcedureVisitor::build_proc_fqn(const sqlkit::Expr* name_expr) {
  if (name_expr == nullptr) return "";
  std::vector<std::string> parts;
  collect_qualifiers(*name_expr, parts);
  if (parts.empty() && name_expr->this_() != nullptr)
    collect_qualifiers(*name_expr->this_(), parts);
  parts.push_back(get_proc_name(name_expr));
  std::string fqn = text::join(parts, ".");
  std::string signature = build_param_signature(name_expr->expressions());
  if (signature.empty()) return fqn;
  // Only an earlier definition of this run with other parameter types makes an overload: a node
  // of that name from side data, a table, or a repeated CREATE OR REPLACE keeps the plain name.
  auto [first, inserted] = first_signatures_.emplace(fqn, signature);
  if (inserted || first->second == signature) return fqn;
  return fqn + "(" + signature + ")";
}

std::string ProcedureVisitor::build_param_signature(std::span<sqlkit::Expr* const> params) {
  std::vector<std::string> types;
  for (const sqlkit::Expr* param : params) {
    if (param == nullptr) continue;
    const sqlkit::Expr* kind = param->find_arg(key::kind).node();
    if (kind == nullptr) continue;
    types.push_back(text::lower(kind->sql()));
  }
  return text::join(types, ", ");
}

std::string ProcedureVisitor::get_body_text(const sqlkit::Expr& stmt) {
  try {
    return stmt.sql();
  } catch (const std::exception&) {
    return "";
  }
}

std::string ProcedureVisitor::next_suffix() {
  _suffix_cnt = _suffix_cnt.value_or(0) + 1;
  std::ostringstream hex;
  hex << std::hex << *_suffix_cnt;
  return hex.str();
}

}  // namespace ostrel::lineage::resolver
