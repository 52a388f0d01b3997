#pragma once
// The system's Apache Spark dialect: sqlkit's Spark 2 dialect, unchanged, filed under "spark" in
// place of sqlkit's own Spark (3) dialect.
#include "sqlkit/dialects/spark2.hpp"

namespace ostrel::lineage::parser::dialects {

class Spark : public sqlkit::Spark2 {
 public:
  Spark();
};

// Files this Spark under "spark" in sqlkit's dialect registry, once per process; safe from any
// thread. Lookups of "spark" made before keep sqlkit's own instance.
void register_spark_dialect();

}  // namespace ostrel::lineage::parser::dialects
