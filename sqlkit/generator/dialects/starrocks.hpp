#pragma once
// StarRocks's SQL over MySQL's: its function names, arrays, PROPERTIES, a PRIMARY KEY after the
// schema, ORDER BY clustering and its REFRESH clause.
#include <string_view>

#include "sqlkit/generator/dialects/mysql.hpp"

namespace sqlkit {

class StarRocksGenerator : public MySQLGenerator {
 public:
  using MySQLGenerator::MySQLGenerator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "StarRocks"; }

  bool varchar_requires_size() const override { return false; }
  const char* cast_mapping(std::string_view) const override { return nullptr; }
  PropertyLocation sql_security_view_location() const override {
    return PropertyLocation::POST_SCHEMA;
  }

  std::string create_sql(Expr* e) override;
  std::string cluster_sql(Expr* e) override;
  std::string refreshtriggerproperty_sql(Expr* e) override;
  virtual std::string partitionedbyproperty_sql(Expr* e);
};

}  // namespace sqlkit
