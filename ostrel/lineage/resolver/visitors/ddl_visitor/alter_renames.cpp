// Renames keep history: the old nodes stay, marked renamed, and new nodes are made under the new
// name with a RENAME edge from each old one. A renamed column keeps the lineage that left it
// before the rename, as the statements before it read the table; the lineage that left the
// columns of a renamed table leaves its new columns instead. Only a schema move changes nodes in
// place.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

const sqlkit::ArgKey kSchema = sqlkit::ArgKey::intern("schema");

// The parts of a table or event name. An unqualified name leaves database and schema empty.
struct DottedName {
  std::string database{};
  std::string schema{};
  std::string name;
};

// Everything before the last part, with its dot: "s." of "s.t".
std::string qualifiers(std::string_view fqn) {
  std::size_t dot = fqn.rfind('.');
  // A name without a dot gives an empty text, so the caller can put the result in front of a name
  // without a test.
  return dot == std::string_view::npos ? std::string() : std::string(fqn.substr(0, dot + 1));
}

// Writes the entries one by one: keys of the same name are replaced and the others stay. Metadata
// that is not an object becomes an empty object first.
void overlay(RecordMetadata& metadata, const Json& entries) {
  if (!metadata.is_object()) metadata = Json::object();
  for (const auto& [name, value] : entries.items()) metadata[name] = value;
}

}  // namespace

// Lets the lineage that left one node leave another instead. If t.a feeds v.x and t is renamed to
// u, the edge t.a -> v.x is replaced by u.a -> v.x. Incoming edges are not touched: they still end
// in the old node, and the RENAME edge leads on from there.
void DdlVisitor::move_outgoing_edges(const LineageNode& from, const LineageNode& to) {
  if (from.id == to.id) return;
  for (LineageEdge* edge : graph().edges_from(from.id)) {
    // The RENAME edge from the old node to the new one is already in the graph when rename_table
    // calls this. Moving it would make it start and end in the new node and cut the link to the
    // old one.
    if (edge->type == EdgeType::RENAME) continue;
    graph().add_edge({.source_id = to.id,
                      .target_id = edge->target_id,
                      .type = edge->type,
                      .transform_expr = edge->transform_expr,
                      .sql_start = edge->sql_start,
                      .sql_end = edge->sql_end,
                      .condition = edge->condition,
                      .metadata = edge->metadata});
    // Detached only after the new edge has been added, because that one is filled from the fields
    // of this edge.
    graph().detach_edge(*edge);
  }
}

// Marks the old column and adds one under the new name with the same definition. The outgoing
// edges are not moved, unlike in rename_table. An unknown column is ignored, so no old node is
// made up for the sake of a RENAME edge.
void DdlVisitor::alter_rename_column(const sqlkit::Expr& action, const AlterTarget& target) {
  const sqlkit::Expr* old_named = action.this_();
  const sqlkit::Expr* new_named = action.find_arg(key::to).node();
  if (old_named == nullptr || new_named == nullptr) return;
  std::string new_name = name_or_sql(*new_named);
  LineageNode* old_column =
      graph().get_node_by_fqn(target.old_table + "." + name_or_sql(*old_named));
  if (old_column == nullptr) return;
  std::string new_fqn = target.old_table + "." + new_name;
  // The check has to come before the marks below, or the column would be called renamed while its
  // name is still in use.
  if (new_fqn == old_column->fqn) return;  // a rename onto itself changes nothing
  old_column->metadata["status"] = "renamed";
  old_column->metadata["renamed_to"] = new_name;
  LineageNode& new_column = graph().add_node({.name = new_name,
                                              .fqn = new_fqn,
                                              .table = target.old_table,
                                              .schema_name = old_column->schema_name,
                                              .database = old_column->database,
                                              .confidence = old_column->confidence,
                                              .parent_id = target.old_table,
                                              .data_type = old_column->data_type,
                                              .is_nullable = old_column->is_nullable,
                                              .is_primary_key = old_column->is_primary_key,
                                              .default_value = old_column->default_value,
                                              .description = old_column->description});
  bridge().add_edge(
      {.source_id = old_column->id, .target_id = new_column.id, .type = EdgeType::RENAME});
}

// Gives the table and its columns new names and ids in place, so there is no second node and no
// RENAME edge; previous_schema keeps the full old name. The table is re-keyed first, then each
// column, and the edge endpoints last. An unknown table is ignored.
void DdlVisitor::alter_set_schema(const sqlkit::Expr& action, const AlterTarget& target) {
  const sqlkit::Expr* schema = action.find_arg(kSchema).node();
  if (schema == nullptr) return;
  LineageNode* table = graph().get_node_by_fqn(target.old_table);
  if (table == nullptr) return;
  std::string new_schema = expr_sql_text(*schema);
  // The database part stays: only the schema moves.
  std::vector<std::string> parts = text::split(target.old_table, ".");
  // With the new schema n, "db.s.t" becomes "db.n.t", while both "s.t" and "t" become "n.t".
  std::string new_fqn = parts.size() >= 3 ? parts[0] + "." + new_schema + "." + parts.back()
                                          : new_schema + "." + last_name(target.old_table);
  std::vector<LineageNode*> columns;
  // The columns are gathered before anything changes, while they can still be found under the old
  // table name.
  for (LineageNode* node : graph().nodes_of_table(target.old_table)) {
    if (node->type == NodeType::COLUMN) columns.push_back(node);
  }
  table->schema_name = new_schema;
  table->fqn = new_fqn;
  table->id = new_fqn;
  table->table = new_fqn;
  table->metadata["previous_schema"] = target.old_table;
  // The node already carries its new fqn and id here, so the old key has to be passed separately.
  graph().rekey_node(target.old_table, *table);
  for (LineageNode* column : columns) {
    std::string old_fqn = column->fqn;
    column->schema_name = new_schema;
    // Replaces the table part inside the column's name: for s.t moved to n.t, "s.t.id" is cut into
    // "", "s.t" and ".id" and becomes "n.t.id". A column whose name does not contain the table's
    // keeps its name.
    std::size_t at = old_fqn.find(target.old_table);
    column->fqn = at == std::string::npos ? old_fqn
                                          : old_fqn.substr(0, at) + new_fqn +
                                                old_fqn.substr(at + target.old_table.size());
    column->id = column->fqn;
    column->table = new_fqn;
    column->parent_id = new_fqn;
    graph().rekey_node(old_fqn, *column);
  }
  // The edges refer to nodes by id, so once the nodes have their new ids the endpoints have to
  // follow.
  graph().reid_endpoints(target.old_table, new_fqn);
}

// Sorts out what a RENAME action is about, in this order: an event, a column given through a TO
// option, a constraint, and otherwise the table itself. The target is not const because
// rename_table moves it on to the new name.
void DdlVisitor::alter_rename(const sqlkit::Expr& action, AlterTarget& target) {
  const sqlkit::Expr* renamed = action.this_();
  std::string new_name;
  if (renamed != nullptr && renamed->is(exp::Table)) {
    new_name = table_node_fqn(*renamed);
  } else if (renamed != nullptr) {
    new_name = name_or_sql(*renamed);
  }
  // Whether this is an event is told by the kind of the whole statement, while the constraint
  // cases below go by the kind of the single action.
  if (text::upper(target.stmt.find_arg(key::kind).text()) == "EVENT") {
    rename_event(new_name, target);
    return;
  }
  // In this form the action names the old column and the option holds the new name: on table t,
  // action name a with option b renames t.a to t.b. What was read into new_name above is therefore
  // the old name here.
  for (const sqlkit::Expr* option : target.stmt.find_arg(key::options).list()) {
    if (option == nullptr || !option->is(exp::ToTableProperty)) continue;
    const sqlkit::Expr* new_named = option->this_();
    LineageNode* old_column = graph().get_node_by_fqn(target.old_table + "." + new_name);
    // Returns instead of going on, since falling through to rename_table would give the table the
    // name of a column.
    if (new_named == nullptr || old_column == nullptr) return;
    std::string new_col = name_or_sql(*new_named);
    old_column->metadata["status"] = "renamed";
    old_column->metadata["renamed_to"] = new_col;
    LineageNode& new_column = graph().add_node({.name = new_col,
                                                .fqn = target.old_table + "." + new_col,
                                                .table = target.old_table,
                                                .schema_name = old_column->schema_name,
                                                .database = old_column->database,
                                                .confidence = old_column->confidence,
                                                .parent_id = target.old_table});
    bridge().add_edge(
        {.source_id = old_column->id, .target_id = new_column.id, .type = EdgeType::RENAME});
    return;
  }
  std::string_view action_kind = action.find_arg(key::kind).text();
  if (action_kind == "VALIDATE CONSTRAINT") return validate_constraint(action, target);
  if (action_kind == "CONSTRAINT") return rename_constraint(action, target);
  rename_table(action, new_name, target);
}

// Records the rename between two EVENT nodes. An old event not seen before is created, so that the
// RENAME edge has a start; this differs from column renames, which ignore unknown names.
void DdlVisitor::rename_event(const std::string& new_name, const AlterTarget& target) {
  // A rename that is already recorded is left as it is.
  if (graph().has_edge(target.old_table, new_name, "RENAME")) return;
  auto split = [](const std::string& fqn) {
    std::vector<std::string> parts = text::split(fqn, ".");
    if (parts.size() < 2) return DottedName{.name = fqn};
    // The first part serves as both database and schema: "s.e" gives s, s and e. A bare "e" leaves
    // both empty.
    return DottedName{.database = parts.front(), .schema = parts.front(), .name = parts.back()};
  };
  DottedName old_parts = split(target.old_table);
  DottedName new_parts = split(new_name);
  LineageNode* old_event = graph().get_node_by_fqn(target.old_table);
  if (old_event == nullptr) {
    old_event = &graph().add_node({.type = NodeType::EVENT,
                                   .name = old_parts.name,
                                   .fqn = target.old_table,
                                   .table = target.old_table,
                                   .schema_name = old_parts.schema,
                                   .database = old_parts.database});
  }
  old_event->metadata["status"] = "renamed";
  LineageNode& new_event = graph().add_node({.type = NodeType::EVENT,
                                             .name = new_parts.name,
                                             .fqn = new_name,
                                             .table = new_name,
                                             .schema_name = new_parts.schema,
                                             .database = new_parts.database});
  new_event.metadata["renamed_from"] = target.old_table;
  graph().add_edge(
      {.source_id = old_event->id, .target_id = new_event.id, .type = EdgeType::RENAME});
}

// Settles both names, finds or creates the old table node and marks it with everything that
// belongs to it. Then it creates the new table and its columns, links each to its old counterpart
// and moves the columns' outgoing lineage over. The old nodes stay as history.
void DdlVisitor::rename_table(const sqlkit::Expr& action, const std::string& new_name,
                              AlterTarget& target) {
  const sqlkit::Expr* rename_from = action.find_arg(key::rename_from).node();
  // An action can name its own old table, which then counts instead of the table of the statement.
  std::string current_old = rename_from != nullptr && rename_from->is(exp::Table)
                                ? table_node_fqn(*rename_from)
                                : target.old_table;
  // An unqualified new name stays beside the old one unless a USE database names its place.
  std::string new_table = new_name;
  const sqlkit::Expr* renamed = action.this_();
  bool unqualified = renamed != nullptr && renamed->is(exp::Table) &&
                     renamed->find_arg(key::db).truthy() == false &&
                     renamed->find_arg(key::catalog).truthy() == false;
  // Without a default database, renaming "s.t" to "u" gives "s.u". A new name that has its own
  // qualifier is used as it is.
  if (unqualified && context().default_db.empty()) new_table = qualifiers(current_old) + new_name;

  Json renamed_meta{{"status", "renamed"}, {"renamed_to", new_table}};
  LineageNode* old_node = graph().get_node_by_fqn(current_old);
  // The table may be filed under this name without having it as its fqn, so its members are
  // searched before a new node is made.
  if (old_node == nullptr) {
    for (LineageNode* node : graph().nodes_of_table(current_old)) {
      if (node->type == NodeType::TABLE || node->type == NodeType::VIEW ||
          node->type == NodeType::MATERIALIZED_VIEW) {
        old_node = node;
        break;
      }
    }
  }
  // A table never seen before still gets an old node, so that the rename is recorded, though
  // without columns to carry over.
  if (old_node == nullptr) {
    auto [database, schema, ignored_name] = parse_fqn(current_old);
    DottedName parts{.database = database, .schema = schema, .name = last_name(current_old)};
    old_node = &graph().add_node({.type = target.node_type,
                                  .name = parts.name,
                                  .fqn = current_old,
                                  .table = current_old,
                                  .schema_name = parts.schema,
                                  .database = parts.database,
                                  .metadata = renamed_meta});
  }
  overlay(old_node->metadata, renamed_meta);
  std::vector<LineageNode*> old_members = graph().nodes_of_table(current_old);
  // The marks go on all members, columns included. On a column, renamed_to then holds the name of
  // the new table, whereas alter_rename_column stores a column name there. The list is taken
  // before the new nodes are made and serves again for the column loop below.
  for (LineageNode* node : old_members) overlay(node->metadata, renamed_meta);

  auto [new_database, new_schema, ignored_name] = parse_fqn(new_table);
  DottedName new_parts{
      .database = new_database, .schema = new_schema, .name = last_name(new_table)};
  NodeType new_type = target.node_type;
  // ALTER TABLE may also rename a view. The statement then says TABLE, but the known type of the
  // old node is kept for the new one.
  if (new_type == NodeType::TABLE &&
      (old_node->type == NodeType::VIEW || old_node->type == NodeType::MATERIALIZED_VIEW)) {
    new_type = old_node->type;
  }
  // The copy is taken after the old node was marked, so both marks have to be removed again, or
  // the new table would itself count as renamed. Other entries, such as engine or partition_of,
  // carry over.
  Json table_meta = old_node->metadata;
  table_meta.erase("status");
  table_meta.erase("renamed_to");
  LineageNode& new_table_node = graph().add_node({.type = new_type,
                                                  .name = new_parts.name,
                                                  .fqn = new_table,
                                                  .table = new_table,
                                                  .schema_name = new_parts.schema,
                                                  .database = new_parts.database,
                                                  .metadata = std::move(table_meta),
                                                  .description = old_node->description});
  bridge().add_edge(
      {.source_id = old_node->id, .target_id = new_table_node.id, .type = EdgeType::RENAME});

  for (LineageNode* column : old_members) {
    if (column->type != NodeType::COLUMN) continue;
    Json column_meta = column->metadata;
    // As with the table, the copied marks must not reach the new column. An earlier status such as
    // "modified" does not carry over either, because the rename mark has already replaced it.
    column_meta.erase("status");
    column_meta.erase("renamed_to");
    LineageNode& new_column = graph().add_node({.name = column->name,
                                                .fqn = new_table + "." + column->name,
                                                .table = new_table,
                                                .schema_name = new_parts.schema,
                                                .database = new_parts.database,
                                                .confidence = column->confidence,
                                                .parent_id = new_table,
                                                .metadata = std::move(column_meta),
                                                .data_type = column->data_type,
                                                .is_nullable = column->is_nullable,
                                                .is_primary_key = column->is_primary_key,
                                                .is_foreign_key = column->is_foreign_key,
                                                .is_distribution_key = column->is_distribution_key,
                                                .is_partition_key = column->is_partition_key,
                                                .default_value = column->default_value,
                                                .ordinal = column->ordinal,
                                                .description = column->description});
    bridge().add_edge(
        {.source_id = column->id, .target_id = new_column.id, .type = EdgeType::RENAME});
    // With lineage x -> s.t.id -> y and a rename to s.u, the result is x -> s.t.id -> s.u.id -> y,
    // where the middle step is the RENAME edge.
    move_outgoing_edges(*column, new_column);
  }
  // Later actions that share this target have to work on the new name. If the action named its own
  // old table, the statement's table was not the one renamed, so the target stays.
  if (rename_from == nullptr) target.old_table = new_table;
}

}  // namespace ostrel::lineage::resolver
