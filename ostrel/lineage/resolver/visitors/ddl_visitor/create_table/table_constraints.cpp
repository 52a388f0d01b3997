// CREATE TABLE: partition key marks and INHERITS columns, then the table-level constraints
// (PRIMARY KEY, NOT NULL, named and unnamed FOREIGN KEY, CHECK, UNIQUE, inline indexes). They
// mark only columns that have a node by now and never create one of the table itself.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Turns the names held in CreateTableWork and in the constraint nodes into marks on graph nodes. A
// column is looked up as the table's fqn, a dot and its name, and a name without a node is passed
// over silently. Metadata that can gather several values goes through list_entry, which replaces a
// missing or non-array entry with an empty array before the caller appends. Inherited columns are
// copied by mark_partition_keys_and_inherit, so it must run before apply_table_constraints for a
// constraint to reach them.
Json& list_entry(RecordMetadata& metadata, const char* name) {
  Json& entry = metadata[name];
  if (!entry.is_array()) entry = Json::array();
  return entry;
}

}  // namespace

// Both lists it walks are filled by apply_table_options, which therefore has to run first.
void DdlVisitor::mark_partition_keys_and_inherit(CreateTableWork& work) {
  for (const std::string& name : work.partition_cols_to_mark) {
    if (LineageNode* column = graph().get_node_by_fqn(work.tbl_fqn + "." + name)) {
      column->is_partition_key = true;
      column->metadata["partition_key"] = true;
    }
  }
  for (const std::string& parent_fqn : work.inherits_parents) {
    list_entry(work.tbl_node->metadata, "inherits_from").push_back(parent_fqn);
    graph().file_inheriting_table(*work.tbl_node, parent_fqn);
    // A parent with no node yet gets a bare TABLE node, so the inheritance does not point at a
    // missing table.
    if (graph().get_node_by_fqn(parent_fqn) == nullptr) {
      graph().add_node({.type = NodeType::TABLE,
                        .name = last_name(parent_fqn),
                        .fqn = parent_fqn,
                        .table = parent_fqn});
    }
    std::vector<LineageNode*> parent_columns = table_columns(parent_fqn);
    // Rebuilt for each parent, so a column the table already has wins over a parent's, and an
    // earlier parent wins over a later one: from p1 (id, a) and p2 (id, b), p2 adds only b. Names
    // are compared with their case.
    std::set<std::string> present;
    for (const LineageNode* column : table_columns(work.tbl_fqn)) present.insert(column->name);
    for (const LineageNode* column : parent_columns) {
      if (!present.contains(column->name))
        copy_into_created_table(work, *column, ColumnCopy::PARENT);
    }
  }
}

void DdlVisitor::apply_table_constraints(CreateTableWork& work) {
  auto column_node = [&](const std::string& name) {
    return graph().get_node_by_fqn(work.tbl_fqn + "." + name);
  };
  // Each column of a composite key is marked by itself: UNIQUE u (a, b) sets is_unique on both a
  // and b, and the shared entry "u" in unique_constraints is what shows they belong together.
  auto mark_unique = [&](const sqlkit::Expr& key_columns, const std::string& key_name) {
    for (const sqlkit::Expr* element : key_columns.expressions()) {
      if (element == nullptr) continue;
      LineageNode* column = column_node(name_or_sql(*element));
      if (column == nullptr) continue;
      column->metadata["is_unique"] = true;
      list_entry(column->metadata, "unique_constraints")
          .push_back(key_name.empty() ? "UNIQUE" : key_name);
    }
  };

  for (const sqlkit::Expr* entry : work.column_defs) {
    if (entry->is(exp::PrimaryKey)) {
      for (const sqlkit::Expr* element : entry->expressions()) {
        if (element == nullptr) continue;
        LineageNode* column = column_node(name_or_sql(*element));
        if (column == nullptr) continue;
        column->is_primary_key = true;
        // A primary key implies NOT NULL, so the column needs no constraint of its own for this.
        column->is_nullable = false;
        column->metadata["primary_key"] = true;
      }
    } else if (entry->is(exp::ColumnConstraint)) {
      const sqlkit::Expr* kind = entry->arg(key::kind).node();
      if (kind == nullptr || !kind->is(exp::NotNullColumnConstraint)) continue;
      // Here NOT NULL is an entry of the table's list, so the column it applies to is read from
      // inside the constraint.
      const sqlkit::Expr* target = kind->this_();
      if (target == nullptr || target->name().empty()) continue;
      if (LineageNode* column = column_node(target->sql())) {
        column->is_nullable = false;
        column->metadata["not_null"] = true;
      }
    } else if (entry->is(exp::Constraint)) {
      const sqlkit::Expr* name_node = entry->this_();
      std::string constraint_name = name_node ? std::string(name_node->name()) : "";
      for (const sqlkit::Expr* element : entry->expressions()) {
        if (element == nullptr) continue;
        if (element->is(exp::ForeignKey)) {
          apply_foreign_key(work.tbl_fqn, *element, constraint_name);
        } else if (element->is(exp::CheckColumnConstraint)) {
          const sqlkit::Expr* condition = element->this_();
          // A check may span several columns, so it is kept on the table node. An unnamed one is
          // stored with a null name.
          list_entry(work.tbl_node->metadata, "checks")
              .push_back(
                  Json{{"name", constraint_name.empty() ? Json(nullptr) : Json(constraint_name)},
                       {"expr", condition ? condition->sql() : ""}});
        } else if (element->is(exp::UniqueColumnConstraint)) {
          const sqlkit::Expr* key_columns = element->this_();
          if (key_columns != nullptr && key_columns->is(exp::Schema)) {
            mark_unique(*key_columns, constraint_name);
          }
        }
      }
    } else if (entry->is(exp::ForeignKey)) {
      apply_unnamed_foreign_key(work, *entry);
    } else if (entry->is(exp::UniqueColumnConstraint)) {
      const sqlkit::Expr* key_columns = entry->this_();
      if (key_columns == nullptr || !key_columns->is(exp::Schema)) continue;
      // Outside a CONSTRAINT clause the key's name sits on the Schema that wraps its columns;
      // without one, mark_unique records "UNIQUE".
      const sqlkit::Expr* key_name_node = key_columns->this_();
      mark_unique(*key_columns, key_name_node ? name_or_sql(*key_name_node) : "");
    } else if (entry->is(exp::IndexColumnConstraint)) {
      const sqlkit::Expr* name_node = entry->this_();
      std::string index_name = name_node ? name_or_sql(*name_node) : "";
      for (const sqlkit::Expr* element : entry->expressions()) {
        if (element == nullptr) continue;
        // Ordering wrappers hold the indexed expression; a bare identifier is the column.
        const sqlkit::Expr* inner = element->this_() != nullptr ? element->this_() : element;
        // An indexed expression can use several columns, and each gets the index name: lower(a ||
        // b) records it on a and on b.
        std::vector<std::string> names;
        for (const sqlkit::Expr* column : inner->find_all(exp::Column)) {
          names.emplace_back(column->name());
        }
        // A bare identifier contains no Column node, so its own name is taken.
        if (names.empty() && !inner->name().empty()) names.emplace_back(inner->name());
        for (const std::string& name : names) {
          if (LineageNode* column = column_node(name)) record_index_name(*column, index_name);
        }
      }
    }
  }
}

// An unnamed FOREIGN KEY in the column list pairs columns only against a referenced column
// list, and makes no placeholders.
void DdlVisitor::apply_unnamed_foreign_key(CreateTableWork& work, const sqlkit::Expr& foreign_key) {
  const sqlkit::Expr* reference = foreign_key.arg(key::reference).node();
  if (reference == nullptr) return;
  const sqlkit::Expr* referenced = reference->this_();
  // REFERENCES p without a column list is not a Schema and ends here, leaving the columns
  // unmarked.
  if (referenced == nullptr || !referenced->is(exp::Schema)) return;
  const sqlkit::Expr* table = referenced->this_();
  std::string table_name = table ? referenced_table_fqn(*table) : "";
  std::span<sqlkit::Expr* const> from = foreign_key.expressions();
  std::span<sqlkit::Expr* const> to = referenced->expressions();
  // Pairs go by position and stop at the shorter list: (a, b) against p (x) pairs a with x and
  // leaves b alone.
  for (std::size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
    if (from[i] == nullptr || to[i] == nullptr) continue;
    std::string from_name = name_or_sql(*from[i]);
    std::string to_name = name_or_sql(*to[i]);
    std::string reference_fqn = table_name + "." + to_name;
    LineageNode* column = graph().get_node_by_fqn(work.tbl_fqn + "." + from_name);
    if (column == nullptr) continue;
    column->is_foreign_key = true;
    column->metadata["foreign_key"] = true;
    // Holds a single target, so a later foreign key on the same column replaces it.
    column->metadata["references"] =
        Json{{"table", table_name}, {"column", to_name}, {"fqn", reference_fqn}};
    record_relation(
        Relation{.source_id = work.tbl_fqn + "." + from_name,
                 .target_id = reference_fqn,
                 .metadata = Json{{"source_table", work.tbl_fqn}, {"target_table", table_name}}});
  }
}

}  // namespace ostrel::lineage::resolver
