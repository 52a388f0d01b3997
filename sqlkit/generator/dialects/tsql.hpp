#pragma once
// T-SQL's SQL: TOP and OFFSET/FETCH paging, #temp names, bracket identifiers, BIT booleans, CTAS
// as SELECT INTO, IF NOT EXISTS through EXEC, OUTPUT clauses, CROSS/OUTER APPLY, CONVERT and
// T-SQL's function names (DATEADD, DATEPART, ISNULL, CHARINDEX, FORMAT, ...).
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/generator/generator.hpp"

namespace sqlkit {

class TSQLGenerator : public Generator {
 public:
  using Generator::Generator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "TSQL"; }

  // Renderers of classes the generic generator renders as plain functions.
  virtual std::string splitpart_sql(Expr* e);
  virtual std::string timefromparts_sql(Expr* e);
  virtual std::string timestampfromparts_sql(Expr* e);
  virtual std::string count_sql(Expr* e);
  virtual std::string datediff_sql(Expr* e);
  virtual std::string returnsproperty_sql(Expr* e);
  virtual std::string length_sql(Expr* e);
  virtual std::string right_sql(Expr* e);
  virtual std::string left_sql(Expr* e);
  virtual std::string isascii_sql(Expr* e);
  virtual std::string coalesce_sql(Expr* e);

  // --- overrides
  using Generator::columndef_sql;
  std::string scope_resolution(const std::string& rhs, const std::string& scope_name) override;
  std::string select_sql(Expr* e) override;
  std::string convert_sql(Expr* e) override;
  std::string queryoption_sql(Expr* e) override;
  std::string lateral_op(Expr* e) override;
  std::string extract_sql(Expr* e) override;
  std::string setitem_sql(Expr* e) override;
  std::string boolean_sql(Expr* e) override;
  std::string is_sql(Expr* e) override;
  std::string createable_sql(Expr* e, const PropertiesByLocation& locations) override;
  std::string create_sql(Expr* e) override;
  std::string into_sql(Expr* e) override;
  std::string offset_sql(Expr* e) override;
  std::string version_sql(Expr* e) override;
  std::string returning_sql(Expr* e) override;
  std::string transaction_sql(Expr* e) override;
  std::string commit_sql(Expr* e) override;
  std::string rollback_sql(Expr* e) override;
  std::string identifier_sql(Expr* e) override;
  std::string constraint_sql(Expr* e) override;
  std::string partition_sql(Expr* e) override;
  std::string alter_sql(Expr* e) override;
  std::string drop_sql(Expr* e) override;
  std::string options_modifier(Expr* e) override;
  std::string dpipe_sql(Expr* e) override;
  std::string columndef_sql(Expr* e, std::string_view sep) override;
  std::string storedprocedure_sql(Expr* e) override;
  std::string ifblock_sql(Expr* e) override;
  std::string whileblock_sql(Expr* e) override;
  std::string execute_sql(Expr* e) override;
  std::string executesql_sql(Expr* e) override;

 protected:
  // NAME(this[, expression]) with a cast of `this` to text dropped.
  std::string uncast_text(Expr* expression, std::string_view name);
};

}  // namespace sqlkit
