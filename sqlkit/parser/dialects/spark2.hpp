#pragma once
// Spark 2's grammar over Hive's: its function builders (casting functions, ELEMENT_AT, UTC
// conversions, ...), join hints, ALTER ... CHANGE COLUMN TYPE and DROP COLUMNS.
#include <string_view>

#include "sqlkit/parser/dialects/hive.hpp"

namespace sqlkit {

class Spark2Parser : public HiveParser {
 public:
  using HiveParser::HiveParser;

  static const ParserTables& class_tables();
  const ParserTables& tables() const override { return class_tables(); }

  bool change_column_alter_syntax() const override { return true; }
  Expr* _parse_drop_column() override;
  std::vector<std::string> _pivot_column_names(const Exprs& aggregations) override;
};

// INT(x)-like calls: CAST(x AS <type>), `type` a DataType member name.
Expr* build_as_cast(Parser& p, Exprs& args, std::string_view type);

}  // namespace sqlkit
