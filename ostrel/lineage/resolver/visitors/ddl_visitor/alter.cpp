// The ALTER driver: the target made known, each action handed to the one handler of its kind,
// then the statement's table options.
#include <string>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
namespace mysql_keys = parser::dialects::mysql_keys;

namespace {

// Expects the kind in upper case. VIEW is searched for as a substring, so `MATERIALIZED VIEW`
// passes the first test and is told apart by the second. EVENT must match exactly, and anything
// else, an empty kind included, counts as a table.
NodeType target_type(const std::string& kind) {
  if (kind.find("VIEW") != std::string::npos) {
    return kind.find("MATERIALIZED") != std::string::npos ? NodeType::MATERIALIZED_VIEW
                                                          : NodeType::VIEW;
  }
  return kind == "EVENT" ? NodeType::EVENT : NodeType::TABLE;
}

// Upper case lets the driver compare with literals such as "FOREIGN KEY" however the action spells
// its kind.
std::string drop_kind(const sqlkit::Expr& action) {
  return text::upper(action.find_arg(key::kind).text());
}

}  // namespace

// Does nothing at all, not even add the target, unless the statement names a Table.
void DdlVisitor::visit_alter(const sqlkit::Expr& stmt, Scope&) {
  const sqlkit::Expr* target_table = stmt.this_();
  if (target_table == nullptr || !target_table->is(exp::Table)) return;
  std::string kind = text::upper(stmt.find_arg(key::kind).text());
  AlterTarget target{.stmt = stmt, .old_table = table_node_fqn(*target_table)};
  // An unknown event target is made an event; the node type of the statement stays TABLE for
  // the rename rules, as for any ALTER that is not of a view.
  NodeType created_type = target_type(kind);
  target.node_type = created_type == NodeType::EVENT ? NodeType::TABLE : created_type;
  // Comes before the actions, since the columns they create name this table as their parent.
  graph().add_node({.type = created_type,
                    .name = last_name(target.old_table),
                    .fqn = target.old_table,
                    .table = target.old_table});

  // Actions run in written order, and the first branch that matches takes the action, so the order
  // of the tests matters. A DROP of a kind other than COLUMN, INDEX or FOREIGN KEY falls on to the
  // later tests. An action that matches nothing is skipped without a warning.
  for (const sqlkit::Expr* action : stmt.find_arg(key::actions).list()) {
    if (action == nullptr) continue;
    if (action->is(exp::ColumnDef)) {
      add_column_with_computed(target.old_table, *action);
    } else if (action->is(exp::Schema)) {
      // ADD (c NUMBER, d DATE): the columns in parentheses, as Oracle and MySQL write them.
      for (const sqlkit::Expr* column : action->expressions()) {
        if (column != nullptr && column->is(exp::ColumnDef)) {
          add_column_with_computed(target.old_table, *column);
        }
      }
    } else if (action->is(exp::ModifyColumn)) {
      alter_modify_column(*action, target);
    } else if (action->is(exp::AlterColumn)) {
      alter_column(*action, target);
    } else if (action->is(exp::AddConstraint)) {
      alter_add_constraint(*action, target);
    } else if (action->is(exp::Drop) && drop_kind(*action) == "COLUMN") {
      alter_drop_column(*action, target);
    } else if (action->is(exp::Drop) && drop_kind(*action) == "INDEX") {
      alter_drop_index(*action, target);
    } else if (action->is(exp::Drop) && drop_kind(*action) == "FOREIGN KEY") {
      alter_drop_foreign_key(*action, target);
    } else if (sqlkit::Arg partition_type = action->find_arg(mysql_keys::kPartitionType);
               !partition_type.is_null() && !partition_type.text().empty()) {
      // Recognized by an argument and not by the node class: any action that got this far and
      // carries a non-empty partition type ends here, before its class is looked at.
      alter_partition_by(*action, target);
    } else if (action->is({exp::EngineProperty, exp::SchemaCommentProperty,
                           exp::AutoIncrementProperty, exp::CharacterSetProperty,
                           exp::CollateProperty, exp::RowFormatProperty})) {
      // The same handler serves the options loop at the end, so an option has the same effect in
      // either place.
      apply_table_option(target.old_table, *action);
    } else if (action->is(exp::IndexColumnConstraint)) {
      alter_add_index(*action, target);
    } else if (action->is(exp::RenameColumn)) {
      alter_rename_column(*action, target);
    } else if (action->is(exp::AlterSet)) {
      alter_set_schema(*action, target);
    } else if (action->is(exp::AlterRename)) {
      // One node class stands for several operations, told apart by this text. It is compared as
      // it stands, without a change of case, and any other value, an empty one too, means a plain
      // rename.
      std::string_view rename_kind = action->find_arg(key::kind).text();
      if (rename_kind == "ATTACH PARTITION") {
        attach_partition(*action, target);
      } else if (rename_kind == "MERGE PARTITIONS") {
        merge_partitions(*action, target);
      } else if (rename_kind == "SPLIT PARTITION") {
        split_partition(*action, target);
      } else if (rename_kind == "NO INHERIT") {
        no_inherit(*action, target);
      } else if (rename_kind == "DETACH PARTITION") {
        detach_partition(*action, target);
      } else {
        alter_rename(*action, target);
      }
    }
  }
  // Options are applied after all actions, and to the table fqn held in old_table.
  for (const sqlkit::Expr* option : stmt.find_arg(key::options).list()) {
    if (option != nullptr) apply_table_option(target.old_table, *option);
  }
}

// Finds or creates a column: for `db.t` and `c` it looks up `db.t.c`, returns that node unchanged
// if it exists, and otherwise adds it under the table. The name is used exactly as given, so
// callers must pass the spelling the graph uses, or a second node appears.
LineageNode& DdlVisitor::column_of(const std::string& table_fqn, std::string_view name) {
  std::string fqn = table_fqn + "." + std::string(name);
  if (LineageNode* known = graph().get_node_by_fqn(fqn)) return *known;
  return graph().add_node(
      {.name = std::string(name), .fqn = fqn, .table = table_fqn, .parent_id = table_fqn});
}

}  // namespace ostrel::lineage::resolver
