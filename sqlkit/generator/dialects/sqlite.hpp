/*
 * Declares the generator that writes an expression tree as SQLite SQL. What it changes comes in
 * two forms: tables, which the virtual tables() hands to code that knows only the base Generator,
 * and virtual methods that turn one kind of node into text. Constructors are inherited, so it is
 * created just as the base is.
 */
#pragma once
// SQLite's SQL: its few type names, no table properties, LIMIT-only paging, JULIANDAY date
// arithmetic and its function names.
#include <string>
#include <vector>

#include "sqlkit/generator/generator.hpp"

namespace sqlkit {

class SQLiteGenerator : public Generator {
 public:
  using Generator::Generator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "SQLite"; }

  std::string create_sql(Expr* e) override;
  std::string columndef_sql(Expr* e) override;
  std::string insert_sql(Expr* e) override;
  std::string dateadd_sql(Expr* e) override;
  std::string cast_sql(Expr* e) override;
  std::string transaction_sql(Expr* e) override;
  std::string ignorenulls_sql(Expr* e) override;
  std::string respectnulls_sql(Expr* e) override;
  std::string windowspec_sql(Expr* e) override;

  // Unlike the group above, these carry no override: they are virtual methods introduced here,
  // which a further subclass can replace.
  virtual std::string jsonextract_sql(Expr* e);
  virtual std::string datediff_sql(Expr* e);
  virtual std::string groupconcat_sql(Expr* e);
  virtual std::string least_sql(Expr* e);
  virtual std::string greatest_sql(Expr* e);
  virtual std::string trunc_sql(Expr* e);
  virtual std::string isascii_sql(Expr* e);
  virtual std::string currentschema_sql(Expr* e);
  virtual std::string generateseries_sql(Expr* e);
};

}  // namespace sqlkit
