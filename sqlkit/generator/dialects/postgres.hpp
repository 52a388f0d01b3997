#pragma once
// PostgreSQL's SQL: its function names, JSON arrows, ARRAY[...] and `INT[]`, single-string
// intervals, `%s` placeholders and `$1` parameters, SUBSTRING/TRIM/POSITION keyword forms and
// parameter modes before their names. Redshift derives from it.
#include <string>
#include <string_view>

#include "sqlkit/generator/generator.hpp"

namespace sqlkit {

class PostgresGenerator : public Generator {
 public:
  using Generator::Generator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "Postgres"; }

  // ARRAY[...], or ARRAY(subquery).
  virtual std::string array_sql(Expr* e);
  virtual std::string isascii_sql(Expr* e);
  virtual std::string currentschema_sql(Expr* e);
  // ARRAY_CONTAINS(array, value) as a NULL-aware `value = ANY(array)`.
  virtual std::string arraycontains_sql(Expr* e);
  virtual std::string schemacommentproperty_sql(Expr* e);
  virtual std::string commentcolumnconstraint_sql(Expr* e);

  std::string lateral_sql(Expr* e) override;
  std::string columndef_sql(Expr* e, std::string_view sep) override;
  std::string unnest_sql(Expr* e) override;
  std::string bracket_sql(Expr* e) override;
  std::string matchagainst_sql(Expr* e) override;
  std::string alterset_sql(Expr* e) override;
  std::string datatype_sql(Expr* e) override;
  std::string cast_sql(Expr* e, std::string_view safe_prefix) override;
  std::string computedcolumnconstraint_sql(Expr* e) override;
  std::string ignorenulls_sql(Expr* e) override;
  std::string respectnulls_sql(Expr* e) override;
  std::string interval_sql(Expr* e) override;
  std::string placeholder_sql(Expr* e) override;

 protected:
  using Generator::cast_sql;
  using Generator::columndef_sql;
};

// Renderers Postgres and Redshift share (the reference's dialect helpers).
namespace postgres_family {
// exp.cast as the reference builds it: no new cast when `expression` is already a cast to an
// equivalent type.
Expr* cast(Generator& g, Expr* expression, std::string_view to);
// The `json_extract_segments` helper: NAME(this, 'key', ...) or, with `op`, `this op 'key' ...`;
// subscripts are quoted unless `quoted_index` is false.
std::string json_extract_segments(Generator& g, Expr* e, std::string_view name,
                                  bool quoted_index = true, std::string_view op = {});
// ARRAY_CAT/ARRAY_CONCAT with the target's NULL semantics.
std::string array_concat_sql(Generator& g, Expr* e, std::string_view name);
}  // namespace postgres_family

}  // namespace sqlkit
