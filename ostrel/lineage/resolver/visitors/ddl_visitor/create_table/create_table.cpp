// CREATE TABLE: a fixed sequence of phases over the working values of one definition. The first
// ones settle the target, PARTITION OF, temporariness and the table node; later files hold the
// options, columns, constraints, copies and the AS query.
#include <algorithm>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Whether the metadata holds `key` as true.
bool flag_set(const Json& metadata, const char* key) {
  // A missing key or a value that is not a boolean, such as 1 or "true", counts as false; the type
  // test has to come before get<bool>.
  auto found = metadata.find(key);
  return found != metadata.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

// Each phase reads what earlier ones left in work: the names and column list from
// create_table_target, the parent from scan_partition_of, tbl_parts from test_temporary, tbl_node
// from add_table_node. A phase that is moved must stay behind those whose values it uses.
void DdlVisitor::visit_create_table(const sqlkit::Expr& stmt, Scope& scope) {
  CreateTableWork work{.stmt = stmt, .scope = scope};
  if (!create_table_target(work)) return;
  scan_partition_of(work);
  test_temporary(work);
  // Has to look at the graph before add_table_node sets _from_ddl; after that, a table known only
  // from an earlier SELECT could pass for a previous definition.
  warn_conflicting_definition(work);
  add_table_node(work);
  // Comes before add_column_definitions so that a computed column there finds the nodes of copied
  // parent columns.
  copy_partition_parent(work);
  apply_table_options(work);
  copy_like_by_fqn(work);
  add_column_definitions(work);
  mark_partition_keys_and_inherit(work);
  apply_table_constraints(work);
  copy_like_by_name(work);
  resolve_create_query(work);
  mark_key_columns(work.tbl_fqn, stmt);
  register_created_table(work);
}

// Settles the table's names, its properties and the list of definitions. False means that there is
// no table to work on; the graph is untouched then and visit_create_table stops.
bool DdlVisitor::create_table_target(CreateTableWork& work) {
  const sqlkit::Expr* target = work.stmt.this_();
  if (target == nullptr) return false;
  work.table_ref = target;
  // With a column list the target is a Schema around the table; without one, as in CREATE TABLE t
  // AS SELECT 1 AS a, the target is the table itself.
  if (target->is(exp::Schema)) {
    work.table_ref = target->this_();
    for (const sqlkit::Expr* entry : target->expressions()) {
      if (entry != nullptr) work.column_defs.push_back(entry);
    }
  }
  if (work.table_ref == nullptr) return false;
  work.tbl_fqn = table_node_fqn(*work.table_ref);
  work.tbl_name = last_name(work.tbl_fqn);
  work.props = work.stmt.arg(key::properties).node();
  // Hive's PARTITIONED BY (dt STRING) declares columns of the table after its list.
  for (const sqlkit::Expr* property : property_list(work.props)) {
    const sqlkit::Expr* keys =
        property->is(exp::PartitionedByProperty) ? property->this_() : nullptr;
    if (keys == nullptr || !keys->is(exp::Schema)) continue;
    for (const sqlkit::Expr* entry : keys->expressions()) {
      // A bare name in the list refers to a column declared elsewhere, so only real definitions
      // are appended. They come last and so get the highest ordinals.
      if (entry != nullptr && entry->is(exp::ColumnDef)) work.column_defs.push_back(entry);
    }
  }
  return true;
}

// Records the parent's full name and the text of the bound, for example "FROM ('2024-01-01') TO
// ('2025-01-01')". Without a PARTITION OF property both stay empty, and copy_partition_parent then
// does nothing.
void DdlVisitor::scan_partition_of(CreateTableWork& work) {
  for (const sqlkit::Expr* property : property_list(work.props)) {
    if (!property->is(exp::PartitionedOfProperty)) continue;
    if (const sqlkit::Expr* parent = property->this_()) {
      if (parent->is(exp::Schema)) {
        // The list written after the parent's name is the partition's own and replaces what
        // create_table_target gathered.
        work.column_defs.clear();
        for (const sqlkit::Expr* entry : parent->expressions()) {
          if (entry != nullptr) work.column_defs.push_back(entry);
        }
        if (parent->this_() != nullptr) work.partition_of_parent = table_node_fqn(*parent->this_());
      } else if (parent->is(exp::Table)) {
        work.partition_of_parent = table_node_fqn(*parent);
      }
    }
    if (const sqlkit::Expr* bound = property->expression()) work.partition_bound = bound->sql();
  }
}

// Also splits the table's name into tbl_parts, which the table and column nodes take their schema
// and database from. It needs the non-null table_ref that create_table_target guarantees.
void DdlVisitor::test_temporary(CreateTableWork& work) {
  std::vector<const sqlkit::Expr*> properties = property_list(work.props);
  work.temporary = std::any_of(properties.begin(), properties.end(),
                               [](const sqlkit::Expr* p) { return p->is(exp::TemporaryProperty); });
  work.tbl_parts = extract_table_parts(*work.table_ref);
}

// Only reports; the second definition still goes ahead. A node without _from_ddl, such as one made
// by a query, does not count as a definition, and one with _fk_stub is passed over even if it has
// _from_ddl.
void DdlVisitor::warn_conflicting_definition(const CreateTableWork& work) {
  // A temporary table lives for its session or routine: each routine makes its own.
  if (work.temporary) return;
  const LineageNode* existing = graph().get_node_by_fqn(work.tbl_fqn);
  if (existing == nullptr || flag_set(existing->metadata, "_fk_stub") ||
      !flag_set(existing->metadata, "_from_ddl")) {
    return;
  }
  // Without column nodes there is no recorded structure that a second definition could overwrite.
  if (table_column_nodes(work.tbl_fqn).empty()) return;
  graph().add_warning("Conflicting DDL: table '" + work.tbl_fqn +
                      "' is defined more than once. The second definition may overwrite the "
                      "first. Please verify the table structure manually.");
}

// Later phases write through tbl_node, so it must stay valid while columns and stubs are added to
// the graph.
void DdlVisitor::add_table_node(CreateTableWork& work) {
  work.tbl_node =
      &graph().add_node({.type = work.temporary ? NodeType::TEMP_TABLE : NodeType::TABLE,
                         .name = work.tbl_name,
                         .fqn = work.tbl_fqn,
                         .table = work.tbl_fqn,
                         .schema_name = work.tbl_parts.schema_name,
                         .database = work.tbl_parts.database,
                         .metadata = Json{{"_from_ddl", true}}});
}

void DdlVisitor::copy_partition_parent(CreateTableWork& work) {
  const std::string& parent_fqn = work.partition_of_parent;
  if (parent_fqn.empty()) return;
  work.tbl_node->metadata["partition_of"] = parent_fqn;
  if (!work.partition_bound.empty())
    work.tbl_node->metadata["partition_bound"] = work.partition_bound;
  // The bare node carries no _from_ddl, so a CREATE TABLE for the parent later in the script
  // raises no conflict warning.
  if (graph().get_node_by_fqn(parent_fqn) == nullptr) {
    graph().add_node({.type = NodeType::TABLE,
                      .name = last_name(parent_fqn),
                      .fqn = parent_fqn,
                      .table = parent_fqn});
  }
  std::vector<LineageNode*> parent_columns = table_columns(parent_fqn);
  std::vector<std::string> overridden;
  // Columns that the partition lists itself are left to add_column_definitions, which gives them
  // their ordinal and constraints.
  for (const sqlkit::Expr* entry : work.column_defs) overridden.push_back(name_or_sql(*entry));
  for (const LineageNode* column : parent_columns) {
    if (std::find(overridden.begin(), overridden.end(), column->name) != overridden.end()) continue;
    copy_into_created_table(work, *column, ColumnCopy::PARENT);
  }
  const LineageNode* parent = graph().get_node_by_fqn(parent_fqn);
  if (parent != nullptr && parent->metadata.contains("partition_by")) {
    work.tbl_node->metadata["partition_by"] = parent->metadata["partition_by"];
  }
}

// Copies the facts common to the three kinds, then lets the switch add what differs. The ordinal
// is never copied, so a copied column has no position of its own.
void DdlVisitor::copy_into_created_table(const CreateTableWork& work, const LineageNode& from,
                                         ColumnCopy copy) {
  NodeSpec spec{.type = NodeType::COLUMN,
                .name = from.name,
                .fqn = work.tbl_fqn + "." + from.name,
                .table = work.tbl_fqn,
                .schema_name = work.tbl_parts.schema_name,
                .database = work.tbl_parts.database,
                .parent_id = work.tbl_fqn,
                .data_type = from.data_type,
                .is_nullable = from.is_nullable,
                .is_primary_key = from.is_primary_key,
                .default_value = from.default_value,
                .description = from.description};
  switch (copy) {
    case ColumnCopy::PARENT:
      spec.confidence = from.confidence;
      spec.is_foreign_key = from.is_foreign_key;
      spec.metadata = from.metadata;
      // Being the parent's partition key does not make the column a key of the partition. Only the
      // copy is changed; the parent's node keeps the entry.
      if (spec.metadata.is_object()) spec.metadata.erase("partition_key");
      break;
    case ColumnCopy::STRUCTURE:
      // Metadata stays behind here, and with it entries such as check, references and
      // transform_expr.
      spec.confidence = from.confidence;
      spec.is_foreign_key = from.is_foreign_key;
      break;
    case ColumnCopy::WITH_METADATA:
      // Takes the key flags and the metadata, but leaves confidence and the foreign key flag at
      // the defaults of NodeSpec.
      spec.is_distribution_key = from.is_distribution_key;
      spec.is_partition_key = from.is_partition_key;
      spec.metadata = from.metadata;
      break;
  }
  graph().add_node(std::move(spec));
}

}  // namespace ostrel::lineage::resolver
