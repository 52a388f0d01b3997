// COPY and MySQL LOAD DATA: lineage between a file, whose fields are positional columns, and a
// table or a query result. Paths only name FILE nodes; nothing is ever opened or run.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
namespace mysql_keys = parser::dialects::mysql_keys;

namespace {

// Reads the first entry of the file list and ignores the rest. The path may sit in the entry as a
// node or as text; failing both, the whole entry is rendered. Outer quotes are stripped, so
// '/f.csv' becomes /f.csv. An empty result means there is no file, and callers must check for it
// before making a node.
std::string file_path_of(const sqlkit::Expr& stmt) {
  std::span<sqlkit::Expr* const> files = stmt.find_arg(key::files).list();
  if (files.empty() || files.front() == nullptr) return "";
  const sqlkit::Expr& entry = *files.front();
  sqlkit::Arg inner = entry.find_arg(key::this_);
  std::string path = inner.is_node()   ? inner.node()->sql()
                     : inner.is_text() ? std::string(inner.text())
                                       : entry.sql();
  return text::strip(path, "'\"");
}

// The path serves as both fqn and table, so a file is found by its path even when the name shown
// for it is shorter.
LineageNode& file_node(GraphBuilder& graph, const std::string& path, std::string name,
                       Json metadata) {
  return graph.add_node({.type = NodeType::FILE,
                         .name = std::move(name),
                         .fqn = path,
                         .table = path,
                         .metadata = std::move(metadata)});
}

// The position counts from 1: the first field of /d/x.csv is /d/x.csv._col1.
LineageNode& file_field(GraphBuilder& graph, const LineageNode& file, std::size_t position) {
  std::string name = "_col" + std::to_string(position);
  return graph.add_node(
      {.name = name, .fqn = file.fqn + "." + name, .table = file.fqn, .parent_id = file.id});
}

LineageNode& table_node(GraphBuilder& graph, const std::string& fqn) {
  return graph.add_node(
      {.type = NodeType::TABLE, .name = last_name(fqn), .fqn = fqn, .table = fqn});
}

LineageNode& table_column(GraphBuilder& graph, const LineageNode& table, const std::string& name) {
  return graph.add_node(
      {.name = name, .fqn = table.fqn + "." + name, .table = table.fqn, .parent_id = table.id});
}

}  // namespace

void DdlVisitor::visit_copy(const sqlkit::Expr& stmt, Scope& scope) {
  sqlkit::Arg kind = stmt.find_arg(key::kind);
  // Tested before the target's shape, because a LOAD also has a plain table as its target and
  // would otherwise be handled as a COPY. In a COPY the same argument is read as a boolean giving
  // the direction.
  if (kind.is_text() && kind.text() == "LOAD") return load_data(stmt, scope);
  const sqlkit::Expr* target = stmt.this_();
  if (target == nullptr) return;
  if (target->is(exp::Table)) {
    // The options a COPY carries among its parameters are not columns.
    std::vector<const sqlkit::Expr*> columns;
    for (const sqlkit::Expr* param : stmt.find_arg(key::params).list()) {
      if (param != nullptr && param->is({exp::Identifier, exp::Column})) columns.push_back(param);
    }
    return copy_table(stmt, *target, columns);
  }
  // Here the column list hangs on a Schema node wrapped around the table, so the names come from
  // that node and the table from inside it.
  if (target->is(exp::Schema) && target->this_() != nullptr && target->this_()->is(exp::Table)) {
    std::vector<const sqlkit::Expr*> columns(target->expressions().begin(),
                                             target->expressions().end());
    return copy_table(stmt, *target->this_(), columns);
  }
  if (target->is(exp::Subquery) && target->this_() != nullptr) {
    copy_query(stmt, *target->this_(), scope);
  }
}

void DdlVisitor::load_data(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* target = stmt.this_();
  std::string table_fqn =
      target != nullptr && target->is(exp::Table) ? table_node_fqn(*target) : "";
  std::string path = file_path_of(stmt);
  // Returns before any node is added, so a statement lacking a path or a plain table target leaves
  // the graph untouched.
  if (path.empty() || table_fqn.empty()) return;
  LineageNode& file =
      file_node(graph(), path, path, Json{{"file_path", path}, {"is_export", false}});
  LineageNode& table = table_node(graph(), table_fqn);
  std::span<sqlkit::Expr* const> columns = stmt.find_arg(key::params).list();
  std::span<sqlkit::Expr* const> assignments = stmt.find_arg(mysql_keys::kSetItems).list();
  // With neither a column list nor SET items there is nothing to pair up, so one edge joins the
  // file to the table as a whole.
  if (columns.empty() && assignments.empty()) {
    bridge().add_edge({.source_id = file.id, .target_id = table.id});
    return;
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] == nullptr) continue;
    const sqlkit::Expr& entry = *columns[i];
    std::string written = name_or_sql(entry);
    // A variable is known by its node type or by a leading "@". The sign is stripped and put back
    // where needed: @v is named "@v" but has the fqn __variables__.v.
    bool variable = entry.is(exp::Parameter) || written.starts_with("@");
    std::string name = text::lstrip(written, "@");
    LineageNode& field = file_field(graph(), file, i + 1);
    if (variable) {
      LineageNode& var = graph().add_node({.type = NodeType::VARIABLE,
                                           .name = "@" + name,
                                           .fqn = "__variables__." + name,
                                           .parent_id = "__variables__",
                                           .direction = "LOCAL"});
      // Must happen before the SET items are resolved below, so that @v in "b = @v * 2" leads to
      // the node fed by the file.
      scope.define_variable("@" + name, &var);
      scope.root().define_variable("@" + name, &var);
      bridge().add_edge({.source_id = field.id, .target_id = var.id});
    } else {
      LineageNode& column = table_column(graph(), table, name);
      bridge().add_edge({.source_id = field.id, .target_id = column.id});
    }
  }
  for (const sqlkit::Expr* assignment : assignments) {
    if (assignment == nullptr || !assignment->is(exp::EQ) || assignment->this_() == nullptr) {
      continue;
    }
    LineageNode& column = table_column(graph(), table, name_or_sql(*assignment->this_()));
    std::vector<ResolvedNode> sources = resolver().resolve(assignment->expression(), scope);
    // In "SET b = @v * 2" both the variable and the constant 2 become sources of b, joined to it
    // by TRANSFORM edges.
    bridge().connect_expr_to_target(sources, {&column}, {.default_type = EdgeType::TRANSFORM});
  }
}

void DdlVisitor::copy_table(const sqlkit::Expr& stmt, const sqlkit::Expr& table_expr,
                            const std::vector<const sqlkit::Expr*>& columns) {
  // True means the file feeds the table (FROM), false that the table is written out (TO).
  bool import = stmt.find_arg(key::kind).boolean();
  std::string path = file_path_of(stmt);
  LineageNode& table = table_node(graph(), table_node_fqn(table_expr));
  // Done before the path check, so the listed columns enter the graph even when no file can be
  // named. The import loop at the end looks them up again by fqn.
  for (const sqlkit::Expr* column : columns) table_column(graph(), table, name_or_sql(*column));
  if (path.empty()) return;
  bool is_program = path.starts_with("PROGRAM ");
  std::string upper = text::upper(path);
  bool is_std = upper == "STDIN" || upper == "STDOUT";
  std::string display = path;
  if (is_program) {
    std::string command = text::strip(path.substr(8));
    // Only the displayed name is shortened. For "PROGRAM gzip > /tmp/o.gz" the first 8 characters
    // go, the last '>' is found and the display becomes /tmp/o.gz, while the node's fqn keeps the
    // full path. With nothing after the '>', the full path is displayed.
    std::size_t redirect = command.rfind('>');
    if (redirect != std::string::npos && redirect + 1 < command.size()) {
      std::string target = text::strip(command.substr(redirect + 1));
      if (!target.empty()) display = target;
    }
  }
  LineageNode& file = file_node(graph(), path, display,
                                Json{{"file_path", path},
                                     {"is_export", !import},
                                     {"is_program", is_program},
                                     {"is_std", is_std}});
  // An export gets a single edge from table to file, even when columns are listed.
  if (!import) {
    bridge().add_edge({.source_id = table.id, .target_id = file.id});
    return;
  }
  if (columns.empty()) {
    bridge().add_edge({.source_id = file.id, .target_id = table.id});
    return;
  }
  // Fields pair with columns in the order listed: for "COPY t (a, b)" _col1 feeds a and _col2
  // feeds b.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    LineageNode& field = file_field(graph(), file, i + 1);
    if (LineageNode* column = graph().get_node_by_fqn(table.fqn + "." + name_or_sql(*columns[i]))) {
      bridge().add_edge({.source_id = field.id, .target_id = column->id});
    }
  }
}

void DdlVisitor::copy_query(const sqlkit::Expr& stmt, const sqlkit::Expr& query, Scope& scope) {
  if (!query.is({exp::Select, exp::Union, exp::Except, exp::Intersect})) return;
  std::unique_ptr<SelectVisitor> select = make_select_visitor();
  std::unique_ptr<Scope> child = scope.push();
  // Only the columns this query wrote reach the file, not those earlier queries left in the
  // same result table.
  std::vector<LineageNode*> outputs;
  {
    // The recorder collects the nodes entered while it is alive, so it has to exist before the
    // query is visited and be read before the block closes.
    GraphBuilder::EntryRecorder recorder(graph());
    if (query.is(exp::Select)) {
      select->visit_select(query, *child);
    } else {
      select->visit_union(query, *child);
    }
    // Visiting also enters nodes for what the query reads. Columns of the child scope's result
    // table are kept, leaving out those the graph has since removed.
    for (LineageNode* node : recorder.nodes()) {
      if (node->type == NodeType::COLUMN && node->table == child->result_table() &&
          !graph().is_removed(*node)) {
        outputs.push_back(node);
      }
    }
  }
  std::string path = file_path_of(stmt);
  // Checked only after the visit, so the query's own lineage is recorded even without a usable
  // path.
  if (path.empty()) return;
  LineageNode& file =
      file_node(graph(), path, path, Json{{"file_path", path}, {"is_export", true}});
  for (LineageNode* output : outputs) {
    bridge().add_edge({.source_id = output->id, .target_id = file.id});
  }
}

}  // namespace ostrel::lineage::resolver
