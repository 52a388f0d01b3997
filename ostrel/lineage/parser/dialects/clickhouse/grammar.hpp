#pragma once
// The system's ClickHouse dialect: sqlkit's ClickHouse with the ALTER TABLE forms that carry
// lineage or schema.
//  - ALTER TABLE t UPDATE x = expr WHERE cond -> the Update it amounts to;
//  - ALTER TABLE t DELETE WHERE cond -> the Delete it amounts to;
//  - ALTER TABLE t MODIFY COLUMN [IF EXISTS] c Type ... -> a ModifyColumn action.
// Registered under "customclickhouse".
#include <memory>

#include "sqlkit/dialects/clickhouse.hpp"

namespace ostrel::lineage::parser::dialects {

class CustomClickHouse : public sqlkit::ClickHouse {
 public:
  CustomClickHouse();

  std::unique_ptr<sqlkit::Parser> make_parser(
      sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::IMMEDIATE,
      int error_message_context = sqlkit::kErrorMessageContextDefault,
      int max_errors = 3) const override;
};

// Registers "customclickhouse" with sqlkit's dialect registry, once per process; safe from any
// thread.
void register_clickhouse_dialect();

}  // namespace ostrel::lineage::parser::dialects
