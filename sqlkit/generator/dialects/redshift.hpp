#pragma once
// Redshift's SQL over PostgreSQL's: DATEADD/DATEDIFF, LISTAGG, GETDATE()/SYSDATE, VARBYTE and
// INTEGER, IDENTITY(start, step), DISTKEY/SORTKEY, `||` for CONCAT, SUPER unnesting written as
// plain paths and its reserved words.
#include <string>
#include <string_view>

#include "sqlkit/generator/dialects/postgres.hpp"

namespace sqlkit {

class RedshiftGenerator : public PostgresGenerator {
 public:
  using PostgresGenerator::PostgresGenerator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "Redshift"; }

  virtual std::string stpoint_sql(Expr* e);
  virtual std::string objecttransform_sql(Expr* e);
  virtual std::string approxquantile_sql(Expr* e);
  virtual std::string explode_sql(Expr* e);
  // TIMESTAMP 'epoch' plus the seconds (scaled down by 10^scale).
  std::string unix_to_time_sql(Expr* e);

  std::string arraycontains_sql(Expr* e) override;
  std::string unnest_sql(Expr* e) override;
  std::string cast_sql(Expr* e, std::string_view safe_prefix) override;
  std::string datatype_sql(Expr* e) override;
  std::string alterset_sql(Expr* e) override;
  std::string array_sql(Expr* e) override;
  std::string ignorenulls_sql(Expr* e) override;
  std::string respectnulls_sql(Expr* e) override;

 protected:
  using PostgresGenerator::cast_sql;
};

}  // namespace sqlkit
