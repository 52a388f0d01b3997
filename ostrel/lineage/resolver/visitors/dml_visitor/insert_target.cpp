// The target of an INSERT (the table expression, its column list, partition keys and alias, and
// the table's fqn as the run names it) and the names the run knows for the target's columns.
#include <algorithm>
#include <string>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Copies the pointers only; the nodes still belong to the syntax tree, which must outlive the
// list.
std::vector<const sqlkit::Expr*> node_list(std::span<sqlkit::Expr* const> items) {
  return {items.begin(), items.end()};
}

}  // namespace

// A node without a name is represented by its SQL text.
std::string DmlVisitor::column_name_of(const sqlkit::Expr& column) {
  std::string_view name = column.name();
  return name.empty() ? column.sql() : std::string(name);
}

// Returns a copy, empty when there are no hints or none for this table. The table is looked up by
// its folded key, not by the fqn as written.
std::vector<std::string> DmlVisitor::column_hints_for(const std::string& table_fqn) const {
  if (!column_hints) return {};
  auto found = column_hints->ordered.find(folded_table_key(table_fqn, context()));
  return found == column_hints->ordered.end() ? std::vector<std::string>{} : found->second;
}

// Prefers the ordered names and falls back to those that queries read of the table. The two lists
// are never merged.
std::vector<std::string> DmlVisitor::hinted_column_names(const std::string& table_fqn) const {
  if (std::vector<std::string> listed = column_hints_for(table_fqn); !listed.empty()) {
    return listed;
  }
  if (!column_hints) return {};
  auto found = column_hints->read.find(folded_table_key(table_fqn, context()));
  return found == column_hints->read.end() ? std::vector<std::string>{} : found->second;
}

std::vector<std::string> DmlVisitor::metadata_column_names(const Scope& scope,
                                                           const std::string& table_fqn) {
  std::vector<std::string> names;
  if (scope.metadata() == nullptr) return names;
  auto [database, schema, table] = parse_fqn_parts(table_fqn);
  // The parts come out of the fqn as database, schema, table, but are passed in the reverse order.
  metadata::ColumnList columns = scope.metadata()->get_columns(table, schema, database);
  if (columns == nullptr) return names;
  for (const auto& column : *columns) names.push_back(column.name);
  return names;
}

// Answers only for a table whose "_from_ddl" entry is boolean true. For other tables the list is
// empty, even if the graph holds columns for them.
std::vector<std::string> DmlVisitor::ddl_columns_of(const std::string& table_fqn) const {
  std::vector<std::string> names;
  LineageNode* table = graph().get_node_by_fqn(table_fqn);
  if (table == nullptr || !table->metadata.is_object()) return names;
  auto from_ddl = table->metadata.find("_from_ddl");
  // The type is tested before the value is read, since get<bool>() throws on JSON of another type.
  if (from_ddl == table->metadata.end() || !from_ddl->is_boolean() || !from_ddl->get<bool>()) {
    return names;
  }
  std::vector<const LineageNode*> columns;
  for (const LineageNode* node : graph().nodes_of_table(table_fqn)) {
    if (node->type == NodeType::COLUMN && node->name != "*") columns.push_back(node);
  }
  // Columns without an ordinal rank as 9999, and ties are settled by name: b (1), a (none), c (2)
  // come out as b, c, a.
  std::stable_sort(columns.begin(), columns.end(), [](const LineageNode* a, const LineageNode* b) {
    int left = a->ordinal.value_or(9999);
    int right = b->ordinal.value_or(9999);
    return left != right ? left < right : a->name < b->name;
  });
  for (const LineageNode* column : columns) names.push_back(column->name);
  return names;
}

InsertTarget DmlVisitor::unwrap_insert_target(const sqlkit::Expr& stmt) const {
  InsertTarget target = insert_target(stmt.this_(), node_list(stmt.find_arg(key::columns).list()));
  target.by_name = stmt.find_arg(key::by_name).truthy();
  return target;
}

// Takes the column list from the first place that has one: the list passed in, the Schema around
// the table, then the columns attached to the alias. Each later place is read only while the list
// is still empty.
InsertTarget DmlVisitor::insert_target(const sqlkit::Expr* written,
                                       std::vector<const sqlkit::Expr*> columns) const {
  InsertTarget target;
  target.columns = std::move(columns);
  target.table = written;
  if (written != nullptr && written->is(exp::Schema)) {
    target.table = written->this_();
    if (target.columns.empty()) {
      // A reserved word the parser could not take for a name (MySQL's KEY) leaves an index
      // definition in the list: it names no column.
      for (const sqlkit::Expr* entry : node_list(written->expressions())) {
        // Null entries are kept, so code that reads the list tests for them.
        if (entry == nullptr || entry->is({exp::Identifier, exp::Column})) {
          target.columns.push_back(entry);
        }
      }
    }
    const sqlkit::Expr* partition =
        target.table != nullptr ? target.table->find_arg(key::partition).node() : nullptr;
    if (target.table != nullptr && target.table->is(exp::Table) && partition != nullptr &&
        partition->is(exp::Partition)) {
      for (const sqlkit::Expr* part : partition->expressions()) {
        if (part != nullptr && !part->name().empty()) target.partition_keys.emplace(part->name());
      }
    }
  }
  const sqlkit::Expr* table = target.table;
  if (table != nullptr && table->is(exp::Table)) {
    const sqlkit::Expr* alias = table->arg(key::alias).node();
    if (alias != nullptr && alias->is(exp::TableAlias)) {
      std::string_view name = alias->name();
      // The alias is set whenever the node exists: its name if it has one, otherwise its SQL text,
      // otherwise an empty string.
      target.alias = !name.empty()               ? std::string(name)
                     : alias->this_() != nullptr ? alias->this_()->sql()
                                                 : std::string();
      // In a form like `t AS x (a, b)` the column list can hang on the alias instead of on a
      // Schema.
      if (target.columns.empty()) target.columns = node_list(alias->arg(key::columns).list());
    }
  }
  // Without a table expression there is nothing to name; the column list collected so far is still
  // returned.
  if (table == nullptr) return target;
  if (table->is(exp::Table)) {
    target.table_fqn = resolver::table_node_fqn(*table, context());
  } else {
    // Whatever else the INSERT names has no catalog or database of its own.
    const std::string& database = context().default_db;
    // With the default database "shop", a target named t becomes "shop.t"; with none it stays "t".
    target.table_fqn = (database.empty() ? "" : database + ".") + std::string(table->name());
  }
  // Applied after the fqn is complete, so both branches above go through the table index.
  target.table_fqn = indexed_table_fqn(std::move(target.table_fqn));
  target.is_temporary = !table->args().empty() && is_temp_identifier(table);
  return target;
}

}  // namespace ostrel::lineage::resolver
