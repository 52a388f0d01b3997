#pragma once
// Oracle's SQL: TO_CHAR/TO_DATE/TO_TIMESTAMP with Oracle formats, NVL, SYSDATE, LISTAGG, INSTR,
// hints with space-separated arguments, FETCH paging with OFFSET ... ROWS, BULK COLLECT INTO,
// tables and subqueries aliased without AS, and Oracle's type names.
#include <string>
#include <string_view>

#include "sqlkit/generator/generator.hpp"

namespace sqlkit {

class OracleGenerator : public Generator {
 public:
  using Generator::Generator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "Oracle"; }

  using Generator::columndef_sql;
  using Generator::subquery_sql;
  using Generator::table_sql;

  std::string offset_sql(Expr* e) override;
  std::string add_column_sql(Expr* e) override;
  std::string queryoption_sql(Expr* e) override;
  std::string into_sql(Expr* e) override;
  std::string hint_sql(Expr* e) override;
  std::string interval_sql(Expr* e) override;
  std::string tonumber_sql(Expr* e) override;
  std::string columndef_sql(Expr* e, std::string_view s) override;
  std::string table_sql(Expr* e) override;
  std::string subquery_sql(Expr* e) override;

  virtual std::string currenttimestamp_sql(Expr* e);
  virtual std::string coalesce_sql(Expr* e);
  virtual std::string isascii_sql(Expr* e);
};

}  // namespace sqlkit
