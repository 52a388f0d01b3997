// FOREIGN KEY constraints: flags on the referencing columns, placeholders for a referenced
// table or column the script never declared, and one relation per column pair. Relations are
// no lineage: no edge is written.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

// Appends a relation unless its id is already listed. relation_ids_ indexes the graph's relation
// list, and relation_ids_seen_ counts the leading entries read into it, so a call reads just the
// entries added since the last one.
void DdlVisitor::record_relation(Relation relation) {
  Relation made = Relation::create(std::move(relation));
  std::vector<Relation>& relations = graph().graph().relations;
  // Relations others appended since the last call join the index; a shorter list was edited
  // behind it, so it is read again.
  if (relations.size() < relation_ids_seen_) {
    relation_ids_.clear();
    relation_ids_seen_ = 0;
  }
  for (; relation_ids_seen_ < relations.size(); ++relation_ids_seen_) {
    relation_ids_.insert(relations[relation_ids_seen_].id);
  }
  // The same constraint seen twice (a repeated CREATE, or CREATE then ALTER) is one relation.
  if (!relation_ids_.insert(made.id).second) return;
  relations.push_back(std::move(made));
  // Counts the entry just pushed, whose id is already in the index. With 3 relations indexed and
  // one appended, list and counter both stand at 4 and the next call has nothing to catch up on.
  ++relation_ids_seen_;
}

// A node other than a Table gives its plain name or SQL text, with no default database or schema
// put in front.
std::string DdlVisitor::referenced_table_fqn(const sqlkit::Expr& table) const {
  if (!table.is(exp::Table)) return name_or_sql(table);
  return table_node_fqn(table);
}

// A table that already has a node is left alone, so a declared table never gains the _fk_stub mark
// and a second reference to the same name adds nothing.
void DdlVisitor::add_referenced_table_stub(const std::string& table_fqn) {
  if (graph().get_node_by_fqn(table_fqn) != nullptr) return;
  graph().add_node({.type = NodeType::TABLE,
                    .name = last_name(table_fqn),
                    .fqn = table_fqn,
                    .table = table_fqn,
                    .metadata = Json{{"_fk_stub", true}}});
}

// Reads the referencing columns from the node's expressions and the target from its reference
// argument. The columns of tbl_fqn must already be in the graph, since flags and relations are
// written only for those found there.
void DdlVisitor::apply_foreign_key(const std::string& tbl_fqn, const sqlkit::Expr& col_def,
                                   const std::string& constraint_name) {
  std::span<sqlkit::Expr* const> referencing = col_def.expressions();
  const sqlkit::Expr* reference = col_def.find_arg(key::reference).node();
  if (reference == nullptr) return;
  const sqlkit::Expr* referenced = reference->this_();
  if (referenced == nullptr) return;
  std::string table_name;
  std::span<sqlkit::Expr* const> referenced_columns;
  if (referenced->is(exp::Schema)) {
    if (const sqlkit::Expr* table = referenced->this_()) table_name = referenced_table_fqn(*table);
    referenced_columns = referenced->expressions();
  } else if (referenced->is(exp::Table)) {
    table_name = referenced_table_fqn(*referenced);
  } else {
    return;
  }
  if (table_name.empty()) return;
  add_referenced_table_stub(table_name);

  // Columns pair by position and the shorter list decides: (a, b) against (x) gives the single
  // pair a to x. Without a referenced list, each referencing column points at the table itself.
  std::size_t pairs = referenced_columns.empty()
                          ? referencing.size()
                          : std::min(referencing.size(), referenced_columns.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    if (referencing[i] == nullptr) continue;
    std::string from_name = name_or_sql(*referencing[i]);
    std::string to_name;
    if (!referenced_columns.empty() && referenced_columns[i] != nullptr) {
      to_name = name_or_sql(*referenced_columns[i]);
    }
    std::string from_fqn = tbl_fqn + "." + from_name;
    std::string to_fqn = to_name.empty() ? table_name : table_name + "." + to_name;
    // Its parent is the table node ensured above the loop, so the stub has to come first.
    if (!to_name.empty() && graph().get_node_by_fqn(to_fqn) == nullptr) {
      graph().add_node({.type = NodeType::COLUMN,
                        .name = to_name,
                        .fqn = to_fqn,
                        .table = table_name,
                        .parent_id = table_name});
    }
    LineageNode* column = graph().get_node_by_fqn(from_fqn);
    // The placeholders are made by now: FOREIGN KEY (zz) on a table without zz still leaves p and
    // p.x in the graph, but no flag and no relation.
    if (column == nullptr) continue;
    column->is_foreign_key = true;
    column->metadata["foreign_key"] = true;
    // A later constraint on the same column overwrites this entry, while the relation list keeps
    // one relation for each distinct constraint.
    column->metadata["references"] =
        Json{{"table", table_name},
             {"column", to_name.empty() ? Json(nullptr) : Json(to_name)},
             {"fqn", to_fqn}};
    Json metadata{{"source_table", tbl_fqn}, {"target_table", table_name}};
    if (!constraint_name.empty()) metadata["constraint_name"] = constraint_name;
    record_relation(Relation{.source_id = from_fqn, .target_id = to_fqn, .metadata = metadata});
  }
}

}  // namespace ostrel::lineage::resolver
