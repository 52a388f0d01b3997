#pragma once
// StarRocks over MySQL's grammar: its date functions, PROPERTIES/UNIQUE/ROLLUP/REFRESH
// properties, a PRIMARY KEY after the schema, UNNEST's default alias and START ... END ...
// EVERY range partitions.
#include "sqlkit/parser/dialects/mysql.hpp"

namespace sqlkit {

class StarRocksParser : public MySQLParser {
 public:
  using MySQLParser::MySQLParser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  Expr* parse_create() override;
  Expr* parse_unnest(bool with_alias = true) override;
  Expr* parse_partitioned_by() override;
  Parsed parse_partition_property() override;
  virtual Expr* parse_partitioning_granularity_dynamic();
  virtual Expr* parse_rollup_property();
  virtual Expr* parse_refresh_property();
};

}  // namespace sqlkit
