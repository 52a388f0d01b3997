#pragma once
// Doris's SQL over MySQL's: its function names, PROPERTIES, STRING, bracketed range partitions
// and FROM ... TO ... INTERVAL partition steps.
#include <string_view>

#include "sqlkit/generator/dialects/mysql.hpp"

namespace sqlkit {

class DorisGenerator : public MySQLGenerator {
 public:
  using MySQLGenerator::MySQLGenerator;

  static const GeneratorTables& class_tables();
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "Doris"; }

  bool varchar_requires_size() const override { return false; }
  const char* cast_mapping(std::string_view) const override { return nullptr; }
  bool is_timestamp_func_type(std::string_view) const override { return false; }

  std::string uniquekeyproperty_sql(Expr* e) override;
  std::string partitionrange_sql(Expr* e) override;
  std::string partitionbyrangepropertydynamic_sql(Expr* e) override;
  std::string table_sql(Expr* e) override;
  virtual std::string partitionedbyproperty_sql(Expr* e);
};

}  // namespace sqlkit
