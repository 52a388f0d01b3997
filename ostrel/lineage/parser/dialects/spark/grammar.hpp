#pragma once
// The system's Apache Spark dialect: sqlkit's Spark 2 dialect, filed under "spark" in place of
// sqlkit's own Spark (3) dialect, with the INSERT forms of Hive's family (FROM-first
// multi-insert, IF NOT EXISTS after a partition) and INSERT OVERWRITE DIRECTORY 'path' USING
// format [OPTIONS (...)].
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
