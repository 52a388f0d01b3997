#pragma once
// Hive's SQL: its function names and date arithmetic, STRING for text types, TBLPROPERTIES,
// STORED AS / ROW FORMAT SERDE, ${var} parameters, CHANGE COLUMN and no TRY_CAST. The Spark
// family derives from it.
#include <string>
#include <string_view>

#include "sqlkit/generator/generator.hpp"

namespace sqlkit {

class HiveGenerator : public Generator {
 public:
  using Generator::Generator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "Hive"; }

  // TS_OR_DS_EXPRESSIONS: functions that read a date or a timestamp, so a TsOrDsToDate argument
  // without format renders as its bare value.
  virtual bool reads_ts_or_ds(const Expr* function) const;

  std::string ignorenulls_sql(Expr* e) override;
  std::string unnest_sql(Expr* e) override;
  std::string parameter_sql(Expr* e) override;
  std::string schema_sql(Expr* e) override;
  std::string constraint_sql(Expr* e) override;
  std::string arrayagg_sql(Expr* e) override;
  std::string datatype_sql(Expr* e) override;
  std::string version_sql(Expr* e) override;
  std::string struct_sql(Expr* e) override;
  std::string columndef_sql(Expr* e, std::string_view sep) override;
  std::string altercolumn_sql(Expr* e) override;
  std::string renamecolumn_sql(Expr* e) override;
  std::string alterset_sql(Expr* e) override;
  std::string exists_sql(Expr* e) override;
  std::string usingproperty_sql(Expr* e) override;
  std::string jsonpathkey_sql(Expr* e) override;

  // SAFE_JSON_PATH_KEY_RE: a path key written without quotes (Hive's may hold dashes).
  virtual bool json_path_key_is_safe(std::string_view key) const;

  virtual std::string rowformatserdeproperty_sql(Expr* e);
  virtual std::string serdeproperties_sql(Expr* e);
  virtual std::string trunc_sql(Expr* e);
  virtual std::string timetostr_sql(Expr* e);
  virtual std::string fileformatproperty_sql(Expr* e);
  // The CREATE rewrites: UNIQUE constraints dropped, temporary CTAS as a temporary view,
  // partition columns moved out of the schema.
  virtual Expr* preprocess_create(Expr* e);
  // What a temporary table without a query needs to be created (Spark adds a provider).
  virtual Expr* temporary_storage_provider(Expr* e) { return e; }
  // The SELECT rewrites for what the dialect cannot express.
  virtual Expr* preprocess_select(Expr* e);
  // Whether UNNEST of several arrays becomes INLINE(ARRAYS_ZIP(...)).
  virtual bool unnest_using_arrays_zip() const { return false; }

 protected:
  // The start of every family member's CREATE rewrites: UNIQUE column constraints dropped; then,
  // for a temporary table, the statement to render (a CTAS as a temporary view, else the table
  // with its storage provider); null for any other CREATE.
  Expr* preprocess_temporary_create(Expr* e);
};

namespace hive_family {
// Renders `format` unless it is the Hive TIME_FORMAT.
SqlArg non_default_time_format(Generator& g, Expr* e);
// FROM UNNEST and CROSS JOIN UNNEST as EXPLODE tables and LATERAL VIEWs; several arrays are
// zipped with ARRAYS_ZIP when `arrays_zip`, else unsupported.
Expr* unnest_to_explode(Generator& g, Expr* select, bool arrays_zip);
// x op ANY(array) as EXISTS(array, x -> x op ...).
Expr* any_to_exists(Generator& g, Expr* select);
// A GENERATE_SERIES table as UNNEST(GENERATE_SERIES(...)).
Expr* unnest_generate_series(Generator& g, Expr* table);
// Structs of an array that inherit the first struct's field names (BigQuery) name them.
Expr* inherit_struct_field_names(Expr* array);
// PERCENTILE_CONT/DISC(q) WITHIN GROUP (ORDER BY x) as an approximate quantile of x.
Expr* remove_within_group_for_percentiles(Generator& g, Expr* within_group);
}  // namespace hive_family

}  // namespace sqlkit
