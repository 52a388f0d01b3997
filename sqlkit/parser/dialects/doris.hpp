#pragma once
// Apache Doris over MySQL's grammar: its date functions, PROPERTIES/UNIQUE KEY/BUILD/REFRESH
// properties and range partitions with bracketed bounds or FROM ... TO ... INTERVAL steps.
#include "sqlkit/parser/dialects/mysql.hpp"

namespace sqlkit {

class DorisParser : public MySQLParser {
 public:
  using MySQLParser::MySQLParser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  Parsed parse_partition_property() override;
  Expr* parse_partition_range_value() override;
  virtual Expr* parse_partitioning_granularity_dynamic();
  virtual Expr* parse_build_property();
  virtual Expr* parse_refresh_property();
};

}  // namespace sqlkit
