#pragma once
// The system's ClickHouse dialect: sqlkit's ClickHouse with the ALTER TABLE forms that carry
// lineage or schema, and the statements ClickHouse writes that sqlkit reads as commands.
//  - ALTER TABLE t UPDATE x = expr WHERE cond -> the Update it amounts to;
//  - ALTER TABLE t DELETE WHERE cond -> the Delete it amounts to;
//  - ALTER TABLE t MODIFY COLUMN [IF EXISTS] c Type ... -> a ModifyColumn action;
//  - ALTER TABLE mv MODIFY QUERY q -> the CREATE OR REPLACE of the materialized view;
//  - COMMENT COLUMN, MATERIALIZE, MODIFY SETTING, ADD PROJECTION, FREEZE, ATTACH/DETACH
//    PARTITION, ... -> actions that change nothing the lineage holds;
//  - TRUNCATE [TEMPORARY] ... [SYNC] and TRUNCATE [ALL] TABLES FROM db -> TruncateTable;
//  - CREATE DICTIONARY ... SOURCE(CLICKHOUSE(QUERY 'q')) -> q as the dictionary's query;
//  - POPULATE, DateTime32 and t.1 (tupleElement(t, 1)).
// Registered under "customclickhouse".
#include <memory>

#include "sqlkit/dialects/clickhouse.hpp"

namespace ostrel::lineage::parser::dialects {

class CustomClickHouse : public sqlkit::ClickHouse {
 public:
  CustomClickHouse();
  static const sqlkit::DialectSettings& class_settings();
  static const sqlkit::Tokenizer& class_tokenizer();

  std::unique_ptr<sqlkit::Parser> make_parser(
      sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::IMMEDIATE,
      int error_message_context = sqlkit::kErrorMessageContextDefault,
      int max_errors = 3) const override;
};

// Registers "customclickhouse" with sqlkit's dialect registry, once per process; safe from any
// thread.
void register_clickhouse_dialect();

}  // namespace ostrel::lineage::parser::dialects
