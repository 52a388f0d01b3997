#pragma once
// Spark 3's SQL over Spark 2's: DATE_ADD/DATEDIFF with units, TRY_* functions, LISTAGG,
// TRY_ELEMENT_AT, {widget} placeholders, generated columns and its type names.
#include "sqlkit/generator/dialects/spark2.hpp"

namespace sqlkit {

class SparkGenerator : public Spark2Generator {
 public:
  using Spark2Generator::Spark2Generator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "Spark"; }

  Expr* preprocess_create(Expr* e) override;

  std::string ignorenulls_sql(Expr* e) override;
  std::string bracket_sql(Expr* e) override;
  std::string computedcolumnconstraint_sql(Expr* e) override;
  std::string anyvalue_sql(Expr* e) override;
  std::string placeholder_sql(Expr* e) override;
  std::string ifblock_sql(Expr* e) override;
  virtual std::string datediff_sql(Expr* e);
  virtual std::string readparquet_sql(Expr* e);
};

namespace spark_family {
// DATE_ADD(start, days), or DATE_ADD(unit, value, start) cast back to a date where needed.
std::string dateadd_sql(Generator& g, Expr* e);
// LISTAGG(x[, separator]) [WITHIN GROUP (ORDER BY ...)].
std::string groupconcat_sql(Generator& g, Expr* e);
// x + INTERVAL n unit (or -).
std::string date_delta_to_binary_interval_op(Generator& g, Expr* e);
}  // namespace spark_family

}  // namespace sqlkit
