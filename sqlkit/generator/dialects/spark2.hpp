#pragma once
// Spark 2's SQL over Hive's: query hints, ELEMENT_AT, FROM_JSON for nested casts, USING
// <format> for tables, RENAME/ALTER COLUMN, unaliased pivots and its function names.
#include "sqlkit/generator/dialects/hive.hpp"

namespace sqlkit {

class Spark2Generator : public HiveGenerator {
 public:
  using HiveGenerator::HiveGenerator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "Spark2"; }

  bool reads_ts_or_ds(const Expr* function) const override;
  Expr* temporary_storage_provider(Expr* e) override;
  bool unnest_using_arrays_zip() const override { return true; }

  std::string struct_sql(Expr* e) override;
  std::string cast_sql(Expr* e, std::string_view safe_prefix) override;
  std::string cast_sql(Expr* e) override { return cast_sql(e, ""); }
  std::string fileformatproperty_sql(Expr* e) override;
  std::string altercolumn_sql(Expr* e) override;
  std::string renamecolumn_sql(Expr* e) override;
  std::string bracket_sql(Expr* e) override;
};

}  // namespace sqlkit
