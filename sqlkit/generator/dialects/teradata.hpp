#pragma once
// Teradata's SQL: TOP for LIMIT, SAMPLE, `**` and MOD, UPDATE ... FROM ... SET, RANGE_N,
// LOCKING ... SELECT and its interval and date arithmetic forms.
#include <string>

#include "sqlkit/generator/generator.hpp"

namespace sqlkit {

class TeradataGenerator : public Generator {
 public:
  using Generator::Generator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "Teradata"; }

  std::string cast_sql(Expr* e) override;
  std::string trycast_sql(Expr* e) override;
  std::string tablesample_sql(Expr* e) override;
  std::string update_sql(Expr* e) override;
  std::string mod_sql(Expr* e) override;
  std::string extract_sql(Expr* e) override;
  std::string interval_sql(Expr* e) override;
  std::string createable_sql(Expr* e, const PropertiesByLocation& locations) override;

  virtual std::string currenttimestamp_sql(Expr* e);
  virtual std::string partitionedbyproperty_sql(Expr* e);
  virtual std::string rangen_sql(Expr* e);
  virtual std::string lockingstatement_sql(Expr* e);
};

}  // namespace sqlkit
