#pragma once
// Doris's SQL over MySQL's: its function names, PROPERTIES, STRING, bracketed range partitions
// and FROM ... TO ... INTERVAL partition steps.
#include <string_view>
#include <vector>

#include "sqlkit/generator/dialects/mysql.hpp"

namespace sqlkit {

class DorisGenerator : public MySQLGenerator {
 public:
  using MySQLGenerator::MySQLGenerator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "Doris"; }

  bool varchar_requires_size() const override { return false; }
  const char* cast_mapping(std::string_view) const override { return nullptr; }
  bool is_timestamp_func_type(std::string_view) const override { return false; }

  std::string create_sql(Expr* e) override;
  std::string uniquekeyproperty_sql(Expr* e) override;
  std::string partitionrange_sql(Expr* e) override;
  std::string partitionbyrangepropertydynamic_sql(Expr* e) override;
  std::string table_sql(Expr* e) override;
  virtual std::string partitionedbyproperty_sql(Expr* e);

 private:
  // The CREATE statements being rendered, innermost last: properties are rendered from
  // detached groups, whose nodes no longer lead up to their statement.
  std::vector<Expr*> creates_;
};

}  // namespace sqlkit
