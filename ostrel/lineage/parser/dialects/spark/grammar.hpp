#pragma once
// The system's Apache Spark dialect: sqlkit's Spark 2 dialect, filed under "spark" in place of
// sqlkit's own Spark (3) dialect, with the INSERT forms of Hive's family (FROM-first
// multi-insert, IF NOT EXISTS after a partition), INSERT OVERWRITE DIRECTORY 'path' USING
// format [OPTIONS (...)], and the Databricks forms that carry lineage:
//  - variant paths, `e.details:a.b::string`;
//  - declarative pipeline tables, CREATE [OR REFRESH] [STREAMING] LIVE TABLE t [(columns and
//    CONSTRAINT c EXPECT (...) [ON VIOLATION ...])] [properties] AS query, read as CREATE TABLE
//    live.t AS query (the pipeline's own tables are read as live.<name>);
//  - STREAM(live.s) and STREAM live.s in FROM, read as the table live.s.
#include <memory>

#include "sqlkit/dialects/spark2.hpp"

namespace ostrel::lineage::parser::dialects {

class Spark : public sqlkit::Spark2 {
 public:
  Spark();

  std::unique_ptr<sqlkit::Parser> make_parser(
      sqlkit::ErrorLevel error_level = sqlkit::ErrorLevel::IMMEDIATE,
      int error_message_context = sqlkit::kErrorMessageContextDefault,
      int max_errors = 3) const override;
};

// Files this Spark under "spark" in sqlkit's dialect registry, once per process; safe from any
// thread. Lookups of "spark" made before keep sqlkit's own instance.
void register_spark_dialect();

}  // namespace ostrel::lineage::parser::dialects
