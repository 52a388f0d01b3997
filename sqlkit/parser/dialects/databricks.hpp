#pragma once
// Databricks' grammar over Spark's: strict casts, `a:b` variant extraction, `?::` try-casts,
// CURDATE without parentheses and its own function builders.
#include "sqlkit/parser/dialects/spark.hpp"

namespace sqlkit {

class DatabricksParser : public SparkParser {
 public:
  using SparkParser::SparkParser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  // CURDATE, with optional parentheses.
  virtual Expr* parse_curdate();
};

}  // namespace sqlkit
