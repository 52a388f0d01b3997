/*
 * Follows cursors opened with OPEN FOR until they are closed. The detect functions read single
 * statements, using the parser for OPEN and FETCH and a regular expression for CLOSE, and the
 * caller feeds their results into bindings keyed by cursor name. push stores the query, add_fetch
 * attaches the target variables, and pop hands the binding back for build_combined_sql.
 */
#include "ostrel/lineage/source/stored_procedure/open_for.hpp"

#include "ostrel/lineage/parser/dialects/gaussdb/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/source/stored_procedure/statement_parsing.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::source::stored_procedure {

namespace {

const Regex& close_re() {
  // The statement may hold nothing beyond the CLOSE and an optional semicolon.
  static const Regex re(R"(^\s*CLOSE\s+(\w+)\s*;?\s*$)", RE_IGNORECASE);
  return re;
}

// Folds a failed parse and an empty one into null. The caller does not own the node and keeps the
// parse result alive while reading it.
const sqlkit::Expr* single_statement(const std::optional<sqlkit::ParseResult>& parsed) {
  if (!parsed || parsed->statements.empty()) return nullptr;
  return parsed->statements.front();
}

}  // namespace

std::optional<OpenForStatement> DynamicOpenForContext::detect_open_for(std::string_view stmt) {
  const auto parsed = parse_one_gaussdb(stmt);
  const sqlkit::Expr* node = single_statement(parsed);
  if (node == nullptr || node->cls() != parser::dialects::gaussdb_nodes().OpenFor) {
    return std::nullopt;
  }
  OpenForStatement open;
  // Lowered here because push files the name as given, while has, add_fetch and pop look it up in
  // lower case.
  open.cursor_name = text::lower(name_or_text(node->this_()));
  if (const sqlkit::Expr* expression = node->expression()) {
    open.expression = render_gaussdb(expression);
  }
  for (const sqlkit::Expr* variable : node->find_arg(sqlkit::key::using_).list()) {
    open.using_names.push_back(name_or_text(variable));
  }
  return open;
}

std::optional<std::pair<std::string, std::vector<std::string>>>
DynamicOpenForContext::detect_fetch_into(std::string_view stmt) {
  const auto parsed = parse_one_gaussdb(stmt);
  const sqlkit::Expr* node = single_statement(parsed);
  if (node == nullptr || node->cls() != parser::dialects::procedural_nodes().CursorFetch) {
    return std::nullopt;
  }
  std::vector<std::string> targets;
  for (const sqlkit::Expr* variable :
       node->find_arg(parser::dialects::procedural_keys::kVariables).list()) {
    targets.push_back(name_or_text(variable));
  }
  return std::make_pair(text::lower(name_or_text(node->this_())), std::move(targets));
}

std::optional<std::string> DynamicOpenForContext::detect_close(std::string_view stmt) {
  const auto m = close_re().match(stmt);
  if (!m) return std::nullopt;
  return text::lower(m->group(1));
}

void DynamicOpenForContext::push(std::string cursor_name, std::string sql_text) {
  // The name is copied into the binding first, because the next line moves it away to serve as the
  // key.
  DynamicOpenForBinding binding{cursor_name, std::move(sql_text)};
  // Opening a cursor again replaces its whole binding, including variables from an earlier FETCH.
  bindings_.insert_or_assign(std::move(cursor_name), std::move(binding));
}

bool DynamicOpenForContext::has(std::string_view cursor_name) const {
  return bindings_.contains(text::lower(cursor_name));
}

void DynamicOpenForContext::add_fetch(std::string_view cursor_name,
                                      std::vector<std::string> var_names) {
  const auto it = bindings_.find(text::lower(cursor_name));
  // A FETCH from an untracked cursor is ignored, and a later FETCH replaces the variables of an
  // earlier one.
  if (it != bindings_.end()) it->second.fetch_vars = std::move(var_names);
}

std::optional<DynamicOpenForBinding> DynamicOpenForContext::pop(std::string_view cursor_name) {
  const auto it = bindings_.find(text::lower(cursor_name));
  if (it == bindings_.end()) return std::nullopt;
  // Moved out before the erase, which destroys the stored binding.
  DynamicOpenForBinding binding = std::move(it->second);
  bindings_.erase(it);
  return binding;
}

std::string DynamicOpenForContext::extract_literal_sql(std::string_view sql_expr) {
  std::string trimmed = text::strip(sql_expr);
  if (trimmed.size() >= 1 && trimmed.front() == '\'' && trimmed.back() == '\'') {
    // A lone quote is both first and last character, so it gives an empty string; 'SELECT 1' in
    // quotes gives SELECT 1.
    return trimmed.size() >= 2 ? trimmed.substr(1, trimmed.size() - 2) : "";
  }
  return trimmed;
}

std::string DynamicOpenForContext::build_combined_sql(const DynamicOpenForBinding& binding) {
  std::string out = "CURSOR " + binding.cursor_name + " FOR " + binding.select_sql;
  // Cursor c over query q fetched into a and b gives "CURSOR c FOR q;", a line break and "FETCH c
  // INTO a, b;". Without variables only the first part remains.
  if (!binding.fetch_vars.empty()) {
    out += ";\nFETCH " + binding.cursor_name + " INTO " + text::join(binding.fetch_vars, ", ");
  }
  return out + ";";
}

ParseWarning DynamicOpenForContext::not_fetched_warning(std::string_view cursor_name,
                                                        std::string_view close_statement) {
  ParseWarning warning;
  warning.code = "CURSOR_NOT_FETCHED";
  warning.message = "Cursor '" + std::string(cursor_name) +
                    "' was opened via OPEN FOR but never FETCHed — no downstream data flow";
  // Limits how much of a long statement the warning carries.
  warning.sql_fragment = text::slice(close_statement, 0, 200);
  warning.severity = WarningSeverity::WARNING;
  return warning;
}

}  // namespace ostrel::lineage::source::stored_procedure
