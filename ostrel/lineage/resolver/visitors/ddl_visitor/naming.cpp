// The names the CREATE and ALTER handlers share: table fqns and parts, dotted names split, and
// the text of a declared data type.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

// The resolver:: prefix is needed: inside the class the bare name finds this one-argument member,
// and the call with two arguments would not compile.
std::string DdlVisitor::table_node_fqn(const sqlkit::Expr& tbl) const {
  return resolver::table_node_fqn(tbl, context());
}

// Builds the type's name from its marker, then adds any parameters in parentheses: DECIMAL with 10
// and 2 becomes "DECIMAL(10, 2)".
std::string DdlVisitor::data_type_str(const sqlkit::Expr& kind) {
  sqlkit::Arg marker = kind.find_arg(key::this_);
  // The parser keeps the member's name; its value differs for this one member only.
  std::string base(marker.text());
  if (base == "USERDEFINED") base = "USER-DEFINED";
  if (base == "USER-DEFINED") {
    // A user-defined type goes by its own name, held as text or as a node, and is returned without
    // parameters. With neither present, the marker USER-DEFINED stays as the base.
    sqlkit::Arg udt = kind.find_arg(key::kind);
    if (udt.is_text() && !udt.text().empty()) return std::string(udt.text());
    if (const sqlkit::Expr* named = udt.node()) return name_or_sql(*named);
  }
  if (base.empty()) {
    if (const sqlkit::Expr* node = marker.node()) base = node->sql();
  }
  std::span<sqlkit::Expr* const> params = kind.expressions();
  if (params.empty()) return base;
  std::vector<std::string> texts;
  // A null parameter keeps its place as an empty string, so the positions of the others don't
  // shift.
  for (const sqlkit::Expr* param : params) texts.push_back(param == nullptr ? "" : param->sql());
  return base + "(" + text::join(texts, ", ") + ")";
}

// Takes the schema from the first source that applies: the one written on the table, the default
// schema, then the entered database.
TableParts DdlVisitor::extract_table_parts(const sqlkit::Expr& tbl) const {
  TableParts parts{.table_name = name_or_sql(tbl)};
  if (const sqlkit::Expr* catalog = tbl.find_arg(key::catalog).node()) {
    parts.database = name_or_sql(*catalog);
  }
  const sqlkit::Expr* db = tbl.find_arg(key::db).node();
  if (db != nullptr && !db->name().empty()) {
    // Temporary tables and names starting with # are kept out of the default schema.
    parts.schema_name = name_or_sql(*db);
  } else if (!context().default_schema.empty() && !is_temp_identifier(&tbl) &&
             !parts.table_name.starts_with('#')) {
    // The parts of the fqn the table is filed under.
    auto [database, schema, name] = parse_fqn_parts(table_node_fqn(tbl));
    parts.database = std::move(database);
    parts.schema_name = std::move(schema);
  } else if (db != nullptr) {
    parts.schema_name = name_or_sql(*db);
  } else if (!context().default_db.empty()) {
    // A USE of two parts gives both the database and the schema.
    const std::string& entered = context().default_db;
    // For "d" no dot is found, so substr takes the whole string as database and the schema stays
    // empty; "d.s" gives database d and schema s.
    std::size_t dot = entered.find('.');
    parts.database = entered.substr(0, dot);
    if (dot != std::string::npos) parts.schema_name = entered.substr(dot + 1);
  }
  return parts;
}

std::tuple<std::string, std::string, std::string> DdlVisitor::parse_fqn(std::string_view fqn) {
  return parse_fqn_parts(fqn);
}

// Gives the expression a column is computed from, or null for other constraints and for an
// identity column without an expression. One pair of enclosing parentheses is taken off.
const sqlkit::Expr* DdlVisitor::computed_expression(const sqlkit::Expr& constraint_kind) {
  const sqlkit::Expr* computed = nullptr;
  if (constraint_kind.is(exp::ComputedColumnConstraint)) {
    computed = constraint_kind.this_();
  } else if (constraint_kind.is(exp::GeneratedAsIdentityColumnConstraint)) {
    computed = constraint_kind.expression();
  }
  if (computed != nullptr && computed->is(exp::Paren)) computed = computed->this_();
  return computed;
}

// Yields an empty list for null or for a node that is not Properties, and skips null entries, so
// callers may dereference each result.
std::vector<const sqlkit::Expr*> DdlVisitor::property_list(const sqlkit::Expr* props) {
  std::vector<const sqlkit::Expr*> found;
  if (props == nullptr || !props->is(exp::Properties)) return found;
  for (const sqlkit::Expr* property : props->expressions()) {
    if (property != nullptr) found.push_back(property);
  }
  return found;
}

// The pointers lead to the graph's own nodes, so key marking and DROP INDEX change the graph
// through them.
std::vector<LineageNode*> DdlVisitor::table_column_nodes(std::string_view table_fqn) const {
  std::vector<LineageNode*> columns = graph().nodes_of_table(table_fqn);
  std::erase_if(columns, [](const LineageNode* node) { return node->type != NodeType::COLUMN; });
  return columns;
}

}  // namespace ostrel::lineage::resolver
