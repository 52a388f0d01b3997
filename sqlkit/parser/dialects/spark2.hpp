#pragma once
// Spark 2's grammar over Hive's: its function builders (casting functions, ELEMENT_AT, UTC
// conversions, ...), join hints, ALTER ... CHANGE COLUMN TYPE and DROP COLUMNS.
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/parser/dialects/hive.hpp"

namespace sqlkit {

class Spark2Parser : public HiveParser {
 public:
  using HiveParser::HiveParser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  // Renders an aggregation as Spark SQL with lower-case function names. Pivot columns of
  // unaliased aggregations are named by that text; the dialect supplies it, as the parser does
  // not generate SQL. Without one only aliases name columns.
  using SqlRenderer = std::string (*)(const Expr* expression);
  void set_pivot_name_renderer(SqlRenderer renderer) { pivot_name_renderer_ = renderer; }

  bool change_column_alter_syntax() const override { return true; }
  // Whether the generator writes TIMESTAMP_NTZ as TIMESTAMP, so that a cast to it already is a
  // cast to TIMESTAMP for the UTC conversion functions.
  virtual bool writes_ntz_as_timestamp() const { return true; }
  Expr* parse_drop_column() override;
  std::vector<std::string> pivot_column_names(const Exprs& aggregations) override;

 private:
  SqlRenderer pivot_name_renderer_ = nullptr;
};

// INT(x)-like calls: CAST(x AS <type>), `type` a DataType member name.
Expr* build_as_cast(Parser& p, Exprs& args, std::string_view type);

}  // namespace sqlkit
