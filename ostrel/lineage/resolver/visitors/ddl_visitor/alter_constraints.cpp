// ALTER actions that record keys, indexes, partitioning and table options on existing nodes;
// none of them adds lineage.
#include <string>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
namespace mysql_keys = parser::dialects::mysql_keys;

// Unwraps a named constraint if there is one, then chooses by the class of the inner node. Only
// the first constraint of the action is read, and a class not listed here changes nothing.
void DdlVisitor::alter_add_constraint(const sqlkit::Expr& action, const AlterTarget& target) {
  std::span<sqlkit::Expr* const> constraints = action.expressions();
  if (constraints.empty() || constraints.front() == nullptr) return;
  const sqlkit::Expr* inner = constraints.front();
  // Stays empty for an unnamed constraint. Only the foreign key branch passes it on, and
  // alter_drop_foreign_key later compares against the constraint_name kept in the relation.
  std::string constraint_name;
  // ADD CONSTRAINT name FOREIGN KEY ... wraps the key in a named constraint.
  if (inner->is(exp::Constraint)) {
    if (const sqlkit::Expr* name = inner->this_()) constraint_name = name_or_sql(*name);
    std::span<sqlkit::Expr* const> wrapped = inner->expressions();
    if (wrapped.empty() || wrapped.front() == nullptr) return;
    inner = wrapped.front();
  }
  if (inner->is(exp::PrimaryKey)) {
    for (const sqlkit::Expr* column : inner->expressions()) {
      if (column == nullptr) continue;
      LineageNode& node = column_of(target.old_table, name_or_sql(*column));
      node.is_primary_key = true;
      // A primary key column cannot hold NULL, so this overrides whatever the column definition
      // said.
      node.is_nullable = false;
      node.metadata["primary_key"] = true;
    }
  } else if (inner->is(exp::ForeignKey)) {
    apply_foreign_key(target.old_table, *inner, constraint_name);
  } else if (inner->is(exp::UniqueColumnConstraint)) {
    // The column list of UNIQUE sits in a Schema node under this_. Another shape names no columns
    // that could be marked, so it is passed over.
    const sqlkit::Expr* columns = inner->this_();
    if (columns == nullptr || !columns->is(exp::Schema)) return;
    for (const sqlkit::Expr* column : columns->expressions()) {
      if (column == nullptr) continue;
      // Unlike the primary key branch, this only looks the column up: an unknown column is
      // skipped.
      if (LineageNode* node =
              graph().get_node_by_fqn(target.old_table + "." + name_or_sql(*column))) {
        node->metadata["is_unique"] = true;
      }
    }
  } else if (inner->is(exp::IndexColumnConstraint)) {
    alter_add_index(*inner, target);
  }
}

// Records the index by name on each column it covers, not on the table: INDEX ix (a, b) puts "ix"
// into the indices list of both a and b. Adding the same name again does not list it twice.
// Columns the graph does not know are skipped.
void DdlVisitor::alter_add_index(const sqlkit::Expr& index, const AlterTarget& target) {
  std::string index_name;
  if (const sqlkit::Expr* name = index.this_()) index_name = name_or_sql(*name);
  for (const sqlkit::Expr* part : index.expressions()) {
    if (part == nullptr) continue;
    // Searches below the part, because the column may be wrapped, for example in a function call
    // or a sort order.
    for (const sqlkit::Expr* column : part->find_all(exp::Column, false)) {
      LineageNode* node =
          graph().get_node_by_fqn(target.old_table + "." + std::string(column->name()));
      if (node == nullptr) continue;
      Json& indices = node->metadata["indices"];
      // Reading a missing key through operator[] creates it as null, and this turns that null into
      // an empty list.
      if (!indices.is_array()) indices = Json::array();
      // An unnamed index shows only where no index is listed yet.
      if (index_name.empty() && !indices.empty()) continue;
      bool listed = false;
      for (const Json& listed_name : indices) listed |= listed_name == index_name;
      if (!listed) indices.push_back(index_name);
    }
  }
}

// Only the columns know which indexes cover them, so every column of the table is searched for the
// name.
void DdlVisitor::alter_drop_index(const sqlkit::Expr& action, const AlterTarget& target) {
  const sqlkit::Expr* named = action.this_();
  if (named == nullptr) return;
  std::string index_name = name_or_sql(*named);
  for (LineageNode* node : graph().nodes_of_table(target.old_table)) {
    if (node->type != NodeType::COLUMN) continue;
    auto indices = node->metadata.find("indices");
    // The lookup uses find, so columns without indexes do not gain an empty entry.
    if (indices == node->metadata.end() || !indices->is_array() || indices->empty()) continue;
    for (auto entry = indices->begin(); entry != indices->end(); ++entry) {
      if (*entry == index_name) {
        indices->erase(entry);
        // Erasing invalidates the iterator, so the loop must end here. One removal is enough
        // because alter_add_index lists a name once per column.
        break;
      }
    }
    // The emptied list is removed as a whole, so a column that lost its last index looks like one
    // that never had any.
    if (indices->empty()) node->metadata.erase("indices");
  }
}

// Marks matching foreign key relations of this table as dropped and keeps them. The loop goes on
// after a match, so all relations that share the constraint name are marked.
void DdlVisitor::alter_drop_foreign_key(const sqlkit::Expr& action, const AlterTarget& target) {
  const sqlkit::Expr* named = action.this_();
  if (named == nullptr) return;
  std::string key_name = name_or_sql(*named);
  for (Relation& relation : graph().graph().relations) {
    if (relation.type != RelationType::FOREIGN_KEY ||
        relation.metadata.value("source_table", "") != target.old_table) {
      continue;
    }
    // The name may be that of the constraint or of the column holding the key: on s.t, the name
    // user_id also matches a relation whose source is s.t.user_id.
    bool matches = relation.metadata.value("constraint_name", "") == key_name ||
                   relation.source_id == target.old_table + "." + key_name;
    if (!matches) continue;
    relation.metadata["status"] = "dropped";
    // Takes the column name from the last part: "s.t.user_id" gives "user_id". Without a dot there
    // is no column to mark, but the relation itself is already marked.
    std::size_t dot = relation.source_id.rfind('.');
    if (dot == std::string::npos) continue;
    std::string column = relation.source_id.substr(dot + 1);
    for (LineageNode* node : graph().nodes_of_table(target.old_table)) {
      if (node->type == NodeType::COLUMN && node->name == column) {
        node->metadata["fk_status"] = "dropped";
      }
    }
  }
}

// Marks the columns found anywhere inside the partition entries, so an expression over a column
// marks that column. Unknown columns are skipped.
void DdlVisitor::alter_partition_by(const sqlkit::Expr& action, const AlterTarget& target) {
  for (const sqlkit::Expr* entry : action.find_arg(mysql_keys::kPartitionCols).list()) {
    if (entry == nullptr) continue;
    for (const sqlkit::Expr* column : entry->find_all(exp::Column, false)) {
      if (LineageNode* node =
              graph().get_node_by_fqn(target.old_table + "." + std::string(column->name()))) {
        node->is_partition_key = true;
        node->metadata["partition_key"] = true;
      }
    }
  }
}

// Stores one option on a table that is already known. An option of another class than those below
// is ignored.
void DdlVisitor::apply_table_option(const std::string& table_fqn, const sqlkit::Expr& prop) {
  LineageNode* table = graph().get_node_by_fqn(table_fqn);
  if (table == nullptr) return;
  // Stays null if the property has no value. The metadata options then store a JSON null, while a
  // comment clears the description.
  Json value = nullptr;
  if (const sqlkit::Expr* inner = prop.this_()) value = expr_sql_text(*inner);
  if (prop.is(exp::EngineProperty)) {
    table->metadata["engine"] = value;
  } else if (prop.is(exp::AutoIncrementProperty)) {
    table->metadata["auto_increment"] = value;
  } else if (prop.is(exp::CharacterSetProperty)) {
    table->metadata["character_set"] = value;
  } else if (prop.is(exp::CollateProperty)) {
    table->metadata["collation"] = value;
  } else if (prop.is(exp::SchemaCommentProperty)) {
    table->description = value.is_string()
                             ? std::optional(strip_enclosing_quotes(value.get<std::string>()))
                             : std::nullopt;
  } else if (prop.is(exp::RowFormatProperty)) {
    table->metadata["row_format"] = value;
  }
}

}  // namespace ostrel::lineage::resolver
