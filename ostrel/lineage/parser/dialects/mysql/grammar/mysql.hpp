#pragma once
// The system's MySQL dialect: sqlkit's MySQL with a grammar of its own for what the lineage needs
// from MySQL scripts: client commands and account, replication and maintenance statements held as
// text, multi-action ALTER with partition DDL, events, servers, triggers, routines with parameter
// directions, CALL and prepared statements, LOAD DATA, REPLACE, INSERT ... SET, multi-table
// UPDATE and every MySQL INTO form. Registered under "custommysql".
#include <memory>

#include "sqlkit/dialects/mysql.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::dialects {

// The grammar's own argument keys, interned once.
namespace mysql_keys {
inline const sqlkit::ArgKey kPartitionType = sqlkit::ArgKey::intern("partition_type");
inline const sqlkit::ArgKey kPartitionCols = sqlkit::ArgKey::intern("partition_cols");
inline const sqlkit::ArgKey kSetItems = sqlkit::ArgKey::intern("set_items");
}  // namespace mysql_keys

// The grammar's own node classes; readers recognise them by these class names.
struct MySQLNodes {
  const sqlkit::NodeClass* PartitionAction;      // "_PartitionAction": this*, expressions
  const sqlkit::NodeClass* AlterPartitionBy;     // "_AlterPartitionBy": partition_type*,
                                                 // partition_cols
  const sqlkit::NodeClass* PartitionByProperty;  // "_PartitionByProperty" (a Property), same args
  const sqlkit::NodeClass* DdlStatement;         // "_DdlStatement": this* (the statement as text)
};

// Registers the classes once per process (thread-safe) and returns them.
const MySQLNodes& mysql_nodes();

class CustomMySQL : public sqlkit::MySQL {
 public:
  CustomMySQL();
  static const sqlkit::DialectSettings& class_settings();
  // sqlkit's MySQL tokenizer with LOCK TABLES, UNLOCK TABLES, PREPARE, EXECUTE and DEALLOCATE
  // PREPARE as typeless keywords, so that no statement tail after them folds into one string.
  static const sqlkit::Tokenizer& class_tokenizer();

  std::unique_ptr<sqlkit::Parser> make_parser(
      sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::IMMEDIATE,
      int error_message_context = sqlkit::kErrorMessageContextDefault,
      int max_errors = 3) const override;
};

// Registers "custommysql" with sqlkit's dialect registry (with the procedural node classes and
// the grammar's own), once per process; safe from any thread.
void register_mysql_dialect();

}  // namespace ostrel::lineage::parser::dialects
