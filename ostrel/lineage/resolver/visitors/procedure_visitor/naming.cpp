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

// PostgreSQL folds an unquoted part of a routine's name, as it folds the names its callers write.
std::string as_named(RoutineLanguage language, const sqlkit::Expr* part, std::string name) {
  if (language != RoutineLanguage::PLPGSQL) return name;
  while (part != nullptr && !part->is(exp::Identifier)) part = part->this_();
  if (part == nullptr || part->arg(key::quoted).truthy()) return name;
  return text::lower(name);
}

void collect_qualifiers(const sqlkit::Expr& node, RoutineLanguage language,
                        std::vector<std::string>& parts) {
  for (sqlkit::ArgKey qualifier : {key::catalog, key::db}) {
    const sqlkit::Expr* part = node.find_arg(qualifier).node();
    if (part == nullptr) continue;
    std::string text = as_named(language, part, name_or_sql(*part));
    if (!text.empty()) parts.push_back(std::move(text));
  }
}

}  // namespace

std::string ProcedureVisitor::routine_name(const sqlkit::Expr* name_expr) const {
  return as_named(strategy().routine_language(), name_expr, get_proc_name(name_expr));
}

std::string ProcedureVisitor::build_proc_fqn(const sqlkit::Expr* name_expr) {
  if (name_expr == nullptr) return "";
  std::vector<std::string> parts;
  const RoutineLanguage language = strategy().routine_language();
  collect_qualifiers(*name_expr, language, parts);
  if (parts.empty() && name_expr->this_() != nullptr)
    collect_qualifiers(*name_expr->this_(), language, parts);
  parts.push_back(routine_name(name_expr));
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
