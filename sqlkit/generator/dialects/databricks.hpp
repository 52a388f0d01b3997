#pragma once
// Databricks' SQL over Spark's: `a:b` JSON extraction, DATEADD/DATEDIFF with units, LISTAGG,
// VOID for NULL, RETURN bodies for table functions and BIGINT identity columns.
#include "sqlkit/generator/dialects/spark.hpp"

namespace sqlkit {

class DatabricksGenerator : public SparkGenerator {
 public:
  using SparkGenerator::SparkGenerator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "Databricks"; }

  Expr* preprocess_select(Expr* e) override;

  std::string create_sql(Expr* e) override;
  std::string columndef_sql(Expr* e, std::string_view sep) override;
  std::string jsonpath_sql(Expr* e) override;
  bool json_path_key_is_safe(std::string_view key) const override;
  virtual std::string uniform_sql(Expr* e);
};

}  // namespace sqlkit
