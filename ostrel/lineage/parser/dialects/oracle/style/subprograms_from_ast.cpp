// Routine records read from CREATE PROCEDURE / FUNCTION statements the grammar has parsed.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::styles {

using sqlkit::Expr;
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// A routine or parameter name: an identifier's name; a qualified name dotted and unquoted,
// as the style's text scan names it ("HR"."P" is HR.P).
std::string name_of(const Expr* node) {
  if (node == nullptr) return "";
  if (node->is(exp::Identifier)) return std::string(node->name());
  if (node->is(exp::Table)) {
    std::vector<std::string> parts;
    for (sqlkit::ArgKey part : {key::catalog, key::db, key::this_}) {
      const Expr* identifier = node->find_arg(part).node();
      if (identifier != nullptr) parts.emplace_back(identifier->name());
    }
    return text::join(parts, ".");
  }
  return node->sql();
}

// IN unless an IN / OUT mark says otherwise; the first mark decides.
std::string direction_of(const Expr* parameter) {
  for (const Expr* constraint : parameter->find_arg(key::constraints).list()) {
    if (!constraint->is(exp::InOutColumnConstraint)) continue;
    const bool output = constraint->find_arg(key::output).truthy();
    const bool input = constraint->find_arg(key::input_).truthy();
    if (output && input) return "INOUT";
    return output ? "OUT" : "IN";
  }
  return "IN";
}

std::string data_type_of(const Expr* parameter) {
  const Expr* kind = parameter->find_arg(key::kind).node();
  return kind != nullptr && kind->is(exp::DataType) ? kind->sql() : "";
}

}  // namespace

std::vector<protocol::SubprogramMeta> PlsqlParser::extract_subprograms_from_ast(
    std::span<Expr* const> statements) {
  std::vector<protocol::SubprogramMeta> routines;
  for (const Expr* statement : statements) {
    if (statement == nullptr || !statement->is(exp::Create)) continue;
    const std::string kind = text::upper(statement->find_arg(key::kind).text());
    if (kind != "PROCEDURE" && kind != "FUNCTION" && kind != "PROC") continue;
    const Expr* routine = statement->this_();
    if (routine == nullptr) continue;
    // Without a parameter list the grammar gives the routine's name alone.
    if (routine->is(exp::Table)) {
      routines.push_back({.name = name_of(routine),
                          .kind = kind,
                          .parameters = std::vector<protocol::ParameterMeta>{}});
      continue;
    }
    if (!routine->is(exp::UserDefinedFunction)) continue;
    std::vector<protocol::ParameterMeta> parameters;
    for (const Expr* parameter : routine->expressions()) {
      if (!parameter->is({exp::ColumnDef, exp::UserDefinedFunction})) continue;
      parameters.push_back({.name = name_of(parameter->this_()),
                            .direction = direction_of(parameter),
                            .data_type = data_type_of(parameter)});
    }
    routines.push_back(
        {.name = name_of(routine->this_()), .kind = kind, .parameters = std::move(parameters)});
  }
  return routines;
}

}  // namespace ostrel::lineage::parser::styles
