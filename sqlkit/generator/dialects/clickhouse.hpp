/*
 * Turns a parsed expression tree into ClickHouse SQL by layering dialect tables and node renderers
 * over the generic generator. Simple differences, such as type names, flags and function names,
 * live in the tables that build_tables fills and tables() exposes. Nodes whose text depends on
 * their parent, children or flags go to the member functions, which often call the base version
 * and adjust its result. Some of these members edit the tree while rendering, so a caller that
 * needs the original afterwards should render a copy.
 */
#pragma once
// ClickHouse's SQL: camel-case type names with Nullable(...) for nullable types, its function
// names, parameterized aggregates, SETTINGS/FORMAT, ON CLUSTER, FINAL, scalar CTEs and GLOBAL IN.
#include <string>
#include <vector>

#include "sqlkit/generator/generator.hpp"

namespace sqlkit {

class ClickHouseGenerator : public Generator {
 public:
  using Generator::Generator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "ClickHouse"; }

  virtual std::string groupconcat_sql(Expr* e);
  std::string offset_sql(Expr* e) override;
  // An override hides the base overloads of the same name, so the using declarations below bring
  // back those of cast_sql and values_sql.
  std::string cast_sql(Expr* e) override;
  std::string trycast_sql(Expr* e) override;
  std::string jsonpathsubscript_sql(Expr* e) override;
  std::string likeproperty_sql(Expr* e) override;
  std::string eq_sql(Expr* e) override;
  std::string neq_sql(Expr* e) override;
  std::string datatype_sql(Expr* e) override;
  std::string cte_sql(Expr* e) override;
  std::vector<std::string> after_limit_modifiers(Expr* expression) override;
  std::string placeholder_sql(Expr* e) override;
  std::string oncluster_sql(Expr* e) override;
  std::string createable_sql(Expr* e, const PropertiesByLocation& locations) override;
  std::string create_sql(Expr* e) override;
  std::string prewhere_sql(Expr* e) override;
  std::string indexcolumnconstraint_sql(Expr* e) override;
  std::string partition_sql(Expr* e) override;
  std::string is_sql(Expr* e) override;
  std::string in_sql(Expr* e) override;
  std::string not_sql(Expr* e) override;
  std::string values_sql(Expr* e) override;

  // Like groupconcat_sql, these are new virtual members and not overrides, and they are reached
  // through the transforms entries set in build_tables.
  virtual std::string strtodate_sql(Expr* e);
  virtual std::string regexpilike_sql(Expr* e);
  virtual std::string partitionid_sql(Expr* e);
  virtual std::string replacepartition_sql(Expr* e);
  virtual std::string projectiondef_sql(Expr* e);
  virtual std::string nestedjsonselect_sql(Expr* e);
  virtual std::string timestamptrunc_sql(Expr* e);

 protected:
  using Generator::cast_sql;
  using Generator::values_sql;
  // eq/neq with an ANY operand: has(array, value).
  std::string any_to_has(Expr* e, bool negated);
};

}  // namespace sqlkit
