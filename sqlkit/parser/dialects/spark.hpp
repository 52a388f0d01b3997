#pragma once
// Spark 3's grammar over Spark 2's: more function builders (DATE_ADD with a unit, TRY_*, ...),
// {widget} query parameters, SET VAR, DECLARE, generated columns and non-aggregate PIVOT values.
#include "sqlkit/parser/dialects/spark2.hpp"

namespace sqlkit {

class SparkParser : public Spark2Parser {
 public:
  using Spark2Parser::Spark2Parser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  // {name}: a widget placeholder.
  virtual Expr* parse_query_parameter();

  bool writes_ntz_as_timestamp() const override { return false; }
  Expr* parse_generated_as_identity() override;
  Expr* parse_pivot_aggregation() override;
};

}  // namespace sqlkit
