#pragma once
// Hive's grammar over the base parser: its function builders, TRANSFORM ... USING scripts,
// PERCENTILE(DISTINCT ...), ALTER TABLE CHANGE, USING JAR/FILE, DISTRIBUTE BY / SORT BY inside
// windows, ${var} parameters, STRUCT field names and CHAR/VARCHAR casts read as STRING. The Spark
// family derives from it.
#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

class HiveParser : public Parser {
 public:
  using Parser::Parser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  // Whether ALTER TABLE ... CHANGE [COLUMN] c TYPE t is ALTER COLUMN's type change.
  virtual bool change_column_alter_syntax() const { return false; }

  // TRANSFORM(args) [ROW FORMAT ...] USING 'script' [AS schema] ...; null when no paren follows.
  virtual Expr* parse_transform();
  // PERCENTILE-like calls: an optional DISTINCT or ALL on the first argument.
  virtual Expr* parse_quantile_function(const NodeClass* func);
  virtual Expr* parse_alter_table_change();
  // USING JAR|FILE|ARCHIVE 'x', else USING <file format>.
  virtual Expr* parse_using_property();

  Expr* parse_types(bool check_func = false, bool schema = false, bool allow_identifiers = true,
                    bool with_collation = false) override;
  std::pair<Exprs, Expr*> parse_partition_and_order() override;
  Expr* parse_parameter() override;
  Expr* to_prop_eq(Expr* expression, int index) override;
};

// FIRST(x, TRUE)-like calls: cls(x), wrapped in IgnoreNulls when the second argument is TRUE.
Expr* build_with_ignore_nulls(Parser& p, const NodeClass* cls, Exprs& args);

}  // namespace sqlkit
