#pragma once
// Presto's SQL: its function names (ARBITRARY, ELEMENT_AT, DATE_PARSE, ...), ROW types, ARRAY[]
// literals, unit-first DATE_ADD/DATE_DIFF, START TRANSACTION and OFFSET before LIMIT. Trino
// derives from it.
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/generator/generator.hpp"

namespace sqlkit {

class PrestoGenerator : public Generator {
 public:
  using Generator::Generator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "Presto"; }

  std::string extract_sql(Expr* e) override;
  std::string bracket_sql(Expr* e) override;
  std::string struct_sql(Expr* e) override;
  std::string interval_sql(Expr* e) override;
  std::string transaction_sql(Expr* e) override;
  std::vector<std::string> offset_limit_modifiers(Expr* expression, bool fetch,
                                                  Expr* limit) override;
  std::string create_sql(Expr* e) override;
  std::string delete_sql(Expr* e) override;
  std::string schema_sql(Expr* e) override;

  virtual std::string jsonformat_sql(Expr* e);
  virtual std::string md5_sql(Expr* e);
  virtual std::string strtounix_sql(Expr* e);
  virtual std::string jsonextract_sql(Expr* e);
  virtual std::string groupconcat_sql(Expr* e);
};

}  // namespace sqlkit
