/*
 * Renders expression nodes as DuckDB SQL by overriding the base generator's per-node methods and
 * adding virtual ones for functions that need DuckDB-specific text. Several renderers edit the
 * node they receive and then call the base version of the same method, so rendering can change the
 * tree. Constructs with no DuckDB counterpart are reported and then rendered in a nearby form
 * instead of stopping the output.
 */
#pragma once
// DuckDB's SQL: LIST_* and STRFTIME/STRPTIME function names, `$` parameters, parenthesized STRUCT
// types, `[...]` arrays and `{...}` structs, USING SAMPLE, EXCLUDE for star exceptions, JSON
// arrows and DuckDB's type names.
#include <string>
#include <string_view>

#include "sqlkit/generator/generator.hpp"

namespace sqlkit {

class DuckDBGenerator : public Generator {
 public:
  using Generator::Generator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  // Being virtual, this lets code that holds only a Generator reach DuckDB's tables, while the
  // static class_tables() needs no instance.
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "DuckDB"; }

  std::string datatype_sql(Expr* e) override;
  std::string lambda_sql(Expr* e) override;
  std::string show_sql(Expr* e) override;
  std::string install_sql(Expr* e) override;
  std::string tablesample_sql(Expr* e) override;
  std::string join_sql(Expr* e) override;
  std::string bracket_sql(Expr* e) override;
  std::string ignorenulls_sql(Expr* e) override;
  std::string respectnulls_sql(Expr* e) override;
  std::string strtotime_sql(Expr* e) override;
  std::string currentdate_sql(Expr* e) override;
  std::string parsejson_sql(Expr* e) override;
  std::string extract_sql(Expr* e) override;
  std::string trycast_sql(Expr* e) override;
  std::string trim_sql(Expr* e) override;
  std::string bitwisenot_sql(Expr* e) override;
  std::string unnest_sql(Expr* e) override;
  std::string rand_sql(Expr* e) override;
  std::string withingroup_sql(Expr* e) override;

  // Methods marked virtual from here on are introduced by this class, so a dialect derived from it
  // can replace them. The exception is bitwisexor_sql, which overrides a base method.
  virtual std::string sortarray_sql(Expr* e);
  virtual std::string strposition_sql(Expr* e);
  virtual std::string substring_sql(Expr* e);
  virtual std::string timefromparts_sql(Expr* e);
  virtual std::string timestampfromparts_sql(Expr* e);
  virtual std::string length_sql(Expr* e);
  virtual std::string regexpextract_sql(Expr* e);
  virtual std::string regexpreplace_sql(Expr* e);
  virtual std::string regexplike_sql(Expr* e);
  virtual std::string arraydistinct_sql(Expr* e);
  virtual std::string arraytostring_sql(Expr* e);
  virtual std::string split_sql(Expr* e);
  virtual std::string datetrunc_sql(Expr* e);
  virtual std::string timestamptrunc_sql(Expr* e);
  virtual std::string round_sql(Expr* e);
  virtual std::string jsonextractscalar_sql(Expr* e);
  std::string bitwisexor_sql(Expr* e) override;
  virtual std::string jarowinklersimilarity_sql(Expr* e);

 protected:
  // The regexp flags DuckDB supports among `flags` (a string literal), or none.
  std::optional<std::string> validate_regexp_flags(Expr* flags, std::string_view supported);
};

}  // namespace sqlkit
