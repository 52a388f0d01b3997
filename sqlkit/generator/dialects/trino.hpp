#pragma once
// Trino's SQL over Presto's: LISTAGG, JSON_QUERY, VERSION(), REDUCE for ARRAY_SUM, MERGE without
// target-qualified columns and the SQL forms of TRIM.
#include <string>
#include <string_view>

#include "sqlkit/generator/dialects/presto.hpp"

namespace sqlkit {

class TrinoGenerator : public PrestoGenerator {
 public:
  using PrestoGenerator::PrestoGenerator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "Trino"; }

  std::string jsonextract_sql(Expr* e) override;
  std::string groupconcat_sql(Expr* e) override;
};

}  // namespace sqlkit
