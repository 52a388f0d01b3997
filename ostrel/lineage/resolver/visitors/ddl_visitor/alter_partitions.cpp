// Partition attach, merge, split and detach, NO INHERIT, and the constraint actions: none moves
// data between columns, so they write table metadata and column copies, never edges.
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
namespace postgresql_keys = parser::dialects::postgresql_keys;

namespace {

// The bound may be held as plain text or as a node that has to be rendered. If it is neither, the
// result is empty and is stored as an empty partition_bound.
std::string bound_text(const sqlkit::Expr& action) {
  sqlkit::Arg bound = action.find_arg(postgresql_keys::kBound);
  if (bound.is_text()) return std::string(bound.text());
  return bound.is_node() ? bound.node()->sql() : std::string();
}

// Counts the "*" node too, unlike table_columns. A partition known only by its star therefore does
// not get the parent's columns through this test.
bool has_any_column(const GraphBuilder& graph, const std::string& table_fqn) {
  for (const LineageNode* node : graph.nodes_of_table(table_fqn)) {
    if (node->type == NodeType::COLUMN) return true;
  }
  return false;
}

}  // namespace

// A table operand goes through table_node_fqn and any other node through its plain name. A missing
// operand gives an empty name.
std::string DdlVisitor::operand_fqn(const sqlkit::Expr* operand) const {
  if (operand == nullptr) return "";
  return operand->is(exp::Table) ? table_node_fqn(*operand) : name_or_sql(*operand);
}

LineageNode& DdlVisitor::partition_node(const std::string& fqn, const Json& metadata) {
  return graph().add_node({.type = NodeType::TABLE,
                           .name = last_name(fqn),
                           .fqn = fqn,
                           .table = fqn,
                           .metadata = metadata});
}

// Leaves out the "*" node, so that copies carry named columns only. The result is a separate
// vector, which callers walk while they add nodes to the graph.
std::vector<LineageNode*> DdlVisitor::table_columns(const std::string& table_fqn) const {
  std::vector<LineageNode*> columns;
  for (LineageNode* node : graph().nodes_of_table(table_fqn)) {
    if (node->type == NodeType::COLUMN && node->name != "*") columns.push_back(node);
  }
  return columns;
}

// Passes the definition of the source column to a node under the receiving table: m.id copied to
// p1 becomes p1.id. Metadata is not passed, so marks such as "modified" and the text in
// transform_expr stay with the source. With unless_present, a column that already exists keeps its
// own definition.
void DdlVisitor::copy_column(const LineageNode& source, const std::string& receiving_fqn,
                             bool unless_present) {
  std::string fqn = receiving_fqn + "." + source.name;
  if (unless_present && graph().has_node(fqn)) return;
  graph().add_node({.name = source.name,
                    .fqn = fqn,
                    .table = receiving_fqn,
                    .schema_name = source.schema_name,
                    .database = source.database,
                    .confidence = source.confidence,
                    .parent_id = receiving_fqn,
                    .data_type = source.data_type,
                    .is_nullable = source.is_nullable,
                    .is_primary_key = source.is_primary_key,
                    .is_foreign_key = source.is_foreign_key,
                    .is_partition_key = source.is_partition_key,
                    .default_value = source.default_value,
                    .description = source.description});
}

// Records the parent and the bound on the partition, then gives it the parent's columns. The
// columns are passed to add_node even where the partition already has them.
void DdlVisitor::attach_partition(const sqlkit::Expr& action, const AlterTarget& target) {
  std::string part_fqn = operand_fqn(action.this_());
  partition_node(part_fqn,
                 Json{{"partition_of", target.old_table}, {"partition_bound", bound_text(action)}});
  // An unknown parent gets a bare table node, so partition_of names a node that exists. It has no
  // columns to hand on.
  if (!graph().has_node(target.old_table)) partition_node(target.old_table, Json::object());
  for (const LineageNode* column : table_columns(target.old_table)) {
    copy_column(*column, part_fqn, false);
  }
}

// Marks each source as merged, then creates the target with the list of its sources. Sources and
// target receive the parent's columns where they lack them, so each of them can be looked up by
// column afterwards.
void DdlVisitor::merge_partitions(const sqlkit::Expr& action, const AlterTarget& target) {
  std::string target_fqn = operand_fqn(action.this_());
  std::vector<LineageNode*> parent_columns = table_columns(target.old_table);
  Json merged_from = Json::array();
  for (const sqlkit::Expr* source : action.find_arg(postgresql_keys::kSourcePartitions).list()) {
    std::string source_fqn = operand_fqn(source);
    merged_from.push_back(source_fqn);
    // A known source is edited in place, so its other metadata, such as partition_of, stays.
    if (LineageNode* known = graph().get_node_by_fqn(source_fqn)) {
      known->metadata["status"] = "merged";
      known->metadata["merged_into"] = target_fqn;
    } else {
      partition_node(source_fqn, Json{{"status", "merged"}, {"merged_into", target_fqn}});
    }
    // A source with columns of its own keeps exactly those; only one without any is filled from
    // the parent.
    if (has_any_column(graph(), source_fqn)) continue;
    for (const LineageNode* column : parent_columns) copy_column(*column, source_fqn, true);
  }
  // This has to follow the loop, which fills merged_from, because the list is moved into the
  // metadata here.
  partition_node(target_fqn,
                 Json{{"partition_of", target.old_table}, {"merged_from", std::move(merged_from)}});
  for (const LineageNode* column : parent_columns) copy_column(*column, target_fqn, true);
}

// Marks the old partition as split and creates each new one with its own bound and the parent's
// columns. The old node is held by pointer while more nodes are added, so this relies on nodes
// keeping their address in the graph.
void DdlVisitor::split_partition(const sqlkit::Expr& action, const AlterTarget& target) {
  std::string old_fqn = operand_fqn(action.this_());
  LineageNode* old_node = graph().get_node_by_fqn(old_fqn);
  if (old_node == nullptr) old_node = &partition_node(old_fqn, Json::object());
  old_node->metadata["status"] = "split";
  // Starts a fresh list, so splitting the same partition again replaces the earlier names instead
  // of adding to them.
  old_node->metadata["split_into"] = Json::array();
  if (!has_any_column(graph(), old_fqn)) {
    for (const LineageNode* column : table_columns(target.old_table)) {
      copy_column(*column, old_fqn, false);
    }
  }
  for (const sqlkit::Expr* definition : action.find_arg(postgresql_keys::kNewPartitions).list()) {
    if (definition == nullptr) continue;
    std::string new_fqn = operand_fqn(definition->this_());
    partition_node(new_fqn, Json{{"partition_of", target.old_table},
                                 {"partition_bound", bound_text(*definition)}});
    old_node->metadata["split_into"].push_back(new_fqn);
    for (const LineageNode* column : table_columns(target.old_table)) {
      copy_column(*column, new_fqn, true);
    }
  }
}

// Here the altered table is the child and the operand is the parent. The child stops inheriting
// but keeps the columns, so those it had only through the parent become its own.
void DdlVisitor::no_inherit(const sqlkit::Expr& action, const AlterTarget& target) {
  std::string parent_fqn = operand_fqn(action.this_());
  if (LineageNode* child = graph().get_node_by_fqn(target.old_table)) {
    child->metadata["no_inherit_from"] = parent_fqn;
    child->metadata.erase("inherits_from");
  } else {
    partition_node(target.old_table, Json{{"no_inherit_from", parent_fqn}});
  }
  std::set<std::string> existing;
  for (const LineageNode* node : graph().nodes_of_table(target.old_table)) {
    if (node->type == NodeType::COLUMN) existing.insert(node->name);
  }
  // Only missing names are copied. If the child has id and the parent has id and amount, the child
  // gains amount and its own id keeps its type.
  for (const LineageNode* column : table_columns(parent_fqn)) {
    if (!existing.contains(column->name)) copy_column(*column, target.old_table, false);
  }
}

// The roles are the reverse of no_inherit: the altered table is the parent and the operand is the
// partition that leaves.
void DdlVisitor::detach_partition(const sqlkit::Expr& action, const AlterTarget& target) {
  std::string part_fqn = operand_fqn(action.this_());
  if (LineageNode* partition = graph().get_node_by_fqn(part_fqn)) {
    // Both keys go, so the partition no longer looks attached. The former parent is kept under
    // detached_from instead.
    partition->metadata.erase("partition_of");
    partition->metadata.erase("partition_bound");
    partition->metadata["status"] = "detached";
    partition->metadata["detached_from"] = target.old_table;
  } else {
    partition_node(part_fqn, Json{{"status", "detached"}, {"detached_from", target.old_table}});
  }
  if (!graph().has_node(target.old_table)) partition_node(target.old_table, Json::object());
  std::set<std::string> existing;
  for (const LineageNode* node : graph().nodes_of_table(part_fqn)) {
    if (node->type == NodeType::COLUMN) existing.insert(node->name);
  }
  // The partition stands alone from now on, so parent columns it was never seen with are written
  // out for it, and those it has are left alone.
  for (const LineageNode* column : table_columns(target.old_table)) {
    if (!existing.contains(column->name)) copy_column(*column, part_fqn, false);
  }
}

// Appends without looking for duplicates, so validating a constraint twice lists it twice. An
// unknown table is ignored rather than created.
void DdlVisitor::validate_constraint(const sqlkit::Expr& action, const AlterTarget& target) {
  LineageNode* table = graph().get_node_by_fqn(target.old_table);
  if (table == nullptr || action.this_() == nullptr) return;
  Json& validated = table->metadata["validated_constraints"];
  if (!validated.is_array()) validated = Json::array();
  validated.push_back(expr_sql_text(*action.this_()));
}

// Appends an old and new pair to the table's metadata, with an empty "new" if no new name is
// given. Earlier entries in validated_constraints keep the old name.
void DdlVisitor::rename_constraint(const sqlkit::Expr& action, const AlterTarget& target) {
  LineageNode* table = graph().get_node_by_fqn(target.old_table);
  if (table == nullptr || action.this_() == nullptr) return;
  Json& renamed = table->metadata["renamed_constraints"];
  if (!renamed.is_array()) renamed = Json::array();
  const sqlkit::Expr* to = action.find_arg(key::to).node();
  renamed.push_back(Json{{"old", expr_sql_text(*action.this_())},
                         {"new", to != nullptr ? expr_sql_text(*to) : ""}});
}

}  // namespace ostrel::lineage::resolver
