// FOREIGN KEY constraints: the referencing columns marked, the referenced ones made known, one
// relation per column pair.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

void DdlVisitor::_apply_foreign_key(const std::string& tbl_fqn, const sqlkit::Expr& col_def,
                                    const std::string& constraint_name) {
  const sqlkit::Expr* reference = col_def.arg(key::reference).node();
  if (reference == nullptr) return;
  const sqlkit::Expr* target = reference->this_();
  const sqlkit::Expr* ref_table = target;
  std::vector<std::string> ref_columns;
  if (target != nullptr && target->is(exp::Schema)) {
    ref_table = target->this_();
    for (const sqlkit::Expr* column : target->expressions()) {
      if (column != nullptr) ref_columns.push_back(name_or_sql(*column));
    }
  }
  if (ref_table == nullptr) return;
  std::string ref_fqn =
      ref_table->is(exp::Table) ? _table_fqn(*ref_table) : name_or_sql(*ref_table);
  if (graph().get_node_by_fqn(ref_fqn) == nullptr) {
    std::string_view name(ref_fqn);
    name = name.substr(name.rfind('.') + 1);
    graph().add_node({.type = NodeType::TABLE,
                      .name = std::string(name),
                      .fqn = ref_fqn,
                      .table = ref_fqn,
                      .metadata = Json{{"_fk_stub", true}}});
  }
  std::vector<std::string> local_columns;
  for (const sqlkit::Expr* column : col_def.expressions()) {
    if (column != nullptr) local_columns.push_back(name_or_sql(*column));
  }
  for (std::size_t i = 0; i < local_columns.size() && i < ref_columns.size(); ++i) {
    std::string ref_col_fqn = ref_fqn + "." + ref_columns[i];
    if (graph().get_node_by_fqn(ref_col_fqn) == nullptr) {
      graph().add_node(
          {.name = ref_columns[i], .fqn = ref_col_fqn, .table = ref_fqn, .parent_id = ref_fqn});
    }
    std::string local_fqn = tbl_fqn + "." + local_columns[i];
    if (LineageNode* local = graph().get_node_by_fqn(local_fqn)) {
      local->is_foreign_key = true;
      local->metadata["foreign_key"] = true;
      local->metadata["references"] =
          Json{{"table", ref_fqn}, {"column", ref_columns[i]}, {"fqn", ref_col_fqn}};
    }
    Json metadata{{"source_table", tbl_fqn}, {"target_table", ref_fqn}};
    if (!constraint_name.empty()) metadata["constraint_name"] = constraint_name;
    Relation relation = Relation::create({.type = RelationType::FOREIGN_KEY,
                                          .source_id = local_fqn,
                                          .target_id = ref_col_fqn,
                                          .metadata = std::move(metadata)});
    // The same key declared twice is one relation.
    bool known = false;
    for (const Relation& existing : graph().graph().relations) known |= existing.id == relation.id;
    if (!known) graph().graph().relations.push_back(std::move(relation));
  }
}

}  // namespace ostrel::lineage::resolver
