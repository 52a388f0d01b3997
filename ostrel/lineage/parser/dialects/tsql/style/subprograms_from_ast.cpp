// Routine records read from CREATE PROC / PROCEDURE / FUNCTION statements the grammar has
// parsed.
#include <string>

#include "ostrel/lineage/parser/dialects/tsql/style/tsql_parser.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::styles {

using sqlkit::Expr;
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// @a and @@a are both a; the grammar nests one Parameter node per "@".
std::string parameter_name(const Expr* parameter) {
  const Expr* name = parameter->this_();
  // Goes down only while the child is a Parameter too, and so stops on the innermost one, whose
  // name is then read. For @@c that is one step, for @c none.
  while (name != nullptr && name->is(exp::Parameter) && name->this_() != nullptr &&
         name->this_()->is(exp::Parameter)) {
    name = name->this_();
  }
  return name == nullptr ? "" : text::lstrip(name->name(), "@");
}

// The type may be stored as a tree node or as plain text. A node is rendered back to SQL, which
// keeps the length in VARCHAR(10).
std::string data_type_of(const Expr* parameter) {
  const sqlkit::Arg kind = parameter->find_arg(key::kind);
  if (kind.is_node()) return kind.node()->sql();
  return std::string(kind.text());
}

}  // namespace

// Works on finished trees where find_procedures works on tokens. Results keep the order of the
// statements, and null entries are skipped.
std::vector<protocol::SubprogramMeta> TsqlParser::extract_subprograms_from_ast(
    std::span<Expr* const> statements) {
  std::vector<protocol::SubprogramMeta> routines;
  for (const Expr* statement : statements) {
    if (statement == nullptr || !statement->is(exp::Create)) continue;
    std::string kind = text::upper(statement->find_arg(key::kind).text());
    // Drops CREATE TABLE and the like. Triggers are left out here as well, although the
    // token-based finder reports them.
    if (kind != "PROC" && kind != "PROCEDURE" && kind != "FUNCTION") continue;
    // Both spellings are reported as PROCEDURE, as the token-based finder does.
    if (kind == "PROC") kind = "PROCEDURE";
    const Expr* routine = statement->this_();
    if (routine == nullptr || !routine->is({exp::StoredProcedure, exp::UserDefinedFunction})) {
      continue;
    }
    std::vector<protocol::ParameterMeta> parameters;
    for (const Expr* parameter : routine->expressions()) {
      // Only column definitions are parameters; any other child of the routine node is ignored.
      if (!parameter->is(exp::ColumnDef)) continue;
      parameters.push_back({.name = parameter_name(parameter),
                            .direction = parameter->find_arg(key::output).truthy() ? "OUT" : "IN",
                            .data_type = data_type_of(parameter)});
    }
    // Gives the last part of a qualified name: dbo.p is reported as p, whereas the token-based
    // finder would report dbo.p.
    const Expr* name = routine->this_();
    routines.push_back({.name = name == nullptr ? "" : std::string(name->name()),
                        .kind = kind,
                        .parameters = std::move(parameters)});
  }
  return routines;
}

}  // namespace ostrel::lineage::parser::styles
