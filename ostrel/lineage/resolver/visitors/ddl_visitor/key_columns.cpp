// Distribution and partition keys of a CREATE: the statement's key properties name columns,
// and the created object's columns of those names (in any letter case) are flagged.
#include <set>
#include <string>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// A column's own name, or the names of every column an expression uses; lower-cased. Grammars
// write a plain key list (DISTRIBUTE BY HASH (a)) as identifiers, which name columns too.
void add_key_names(const sqlkit::Expr* expression, std::set<std::string>& names) {
  if (expression == nullptr) return;
  if (expression->is({exp::Column, exp::Identifier})) {
    names.insert(text::lower(expression->name()));
    return;
  }
  for (const sqlkit::Expr* column : expression->find_all(exp::Column)) {
    names.insert(text::lower(column->name()));
  }
}

bool is_partition_kind(const sqlkit::Expr& property) {
  // GaussDB's hash partitioning exists as a class only once its grammar is registered, which
  // may happen after the first call.
  const sqlkit::NodeClass* hash_partition = sqlkit::find_node_class("PartitionByHashProperty");
  return property.is({exp::PartitionByRangeProperty, exp::PartitionByListProperty}) ||
         (hash_partition != nullptr && property.is(hash_partition));
}

}  // namespace

void DdlVisitor::mark_key_columns(const std::string& tbl_fqn, const sqlkit::Expr& stmt) {
  const sqlkit::Expr* props = stmt.find_arg(key::properties).node();
  if (props == nullptr) return;
  std::set<std::string> distribution_keys;
  std::set<std::string> partition_keys;
  for (const sqlkit::Expr* property : property_list(props)) {
    if (property->is(exp::DistributedByProperty)) {
      for (const sqlkit::Expr* expression : property->expressions()) {
        add_key_names(expression, distribution_keys);
      }
    } else if (is_partition_kind(*property)) {
      for (const sqlkit::Expr* expression : property->find_arg(key::partition_expressions).list()) {
        add_key_names(expression, partition_keys);
      }
      const sqlkit::Expr* subpartition = property->find_arg(key::subpartition).node();
      if (subpartition != nullptr && is_partition_kind(*subpartition)) {
        for (const sqlkit::Expr* expression :
             subpartition->find_arg(key::partition_expressions).list()) {
          add_key_names(expression, partition_keys);
        }
      }
    } else if (property->find_arg(parser::dialects::mysql_keys::kPartitionType).truthy()) {
      for (const sqlkit::Expr* expression :
           property->find_arg(parser::dialects::mysql_keys::kPartitionCols).list()) {
        add_key_names(expression, partition_keys);
      }
    }
  }
  if (distribution_keys.empty() && partition_keys.empty()) return;
  for (LineageNode* column : table_column_nodes(tbl_fqn)) {
    std::string lowered = text::lower(column->name);
    if (distribution_keys.contains(lowered)) {
      column->is_distribution_key = true;
      column->metadata["distribution_key"] = true;
    }
    if (partition_keys.contains(lowered)) {
      column->is_partition_key = true;
      column->metadata["partition_key"] = true;
    }
  }
}

}  // namespace ostrel::lineage::resolver
