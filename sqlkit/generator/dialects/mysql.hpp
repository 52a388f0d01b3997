#pragma once
// MySQL's SQL: its function names, type and cast mappings, SHOW, partitions, no NULLS
// FIRST/LAST and LIMIT-only paging. Doris and StarRocks derive from it.
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/generator/dialects/common.hpp"
#include "sqlkit/generator/generator.hpp"

namespace sqlkit {

class MySQLGenerator : public Generator {
 public:
  using Generator::Generator;

  static const GeneratorTables& class_tables();
  static void build_tables(GeneratorTables& t);
  const GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "MySQL"; }

  // VARCHAR without a size renders as TEXT.
  virtual bool varchar_requires_size() const { return true; }
  // CAST_MAPPING: the type a cast to `type` names instead, or null.
  virtual const char* cast_mapping(std::string_view type) const;
  // TIMESTAMP_FUNC_TYPES: casts to these types render as TIMESTAMP(x).
  virtual bool is_timestamp_func_type(std::string_view type) const;
  // Where a view's SQL SECURITY goes.
  virtual PropertyLocation sql_security_view_location() const {
    return PropertyLocation::POST_CREATE;
  }

  std::string datatype_sql(Expr* e) override;
  std::string cast_sql(Expr* e) override;
  std::string show_sql(Expr* e) override;
  std::string alterrename_sql(Expr* e) override;
  std::string altercolumn_sql(Expr* e) override;
  std::string computedcolumnconstraint_sql(Expr* e) override;
  std::string dpipe_sql(Expr* e) override;
  std::string extract_sql(Expr* e) override;
  std::string converttimezone_sql(Expr* e) override;
  std::string attimezone_sql(Expr* e) override;
  std::string ignorenulls_sql(Expr* e) override;
  std::string partition_sql(Expr* e) override;
  std::string partitionrange_sql(Expr* e) override;
  std::string partitionbyrangeproperty_sql(Expr* e) override;
  PropertiesByLocation locate_properties(Expr* properties) override;
  // LIMIT and OFFSET take literals only: constant integer arithmetic is folded first.
  std::string limit_sql(Expr* e, bool top) override;
  std::string offset_sql(Expr* e) override;

  virtual std::string makeinterval_sql(Expr* e);
  virtual std::string array_sql(Expr* e);
  virtual std::string arraycontainsall_sql(Expr* e);
  virtual std::string jsonarraycontains_sql(Expr* e);
  virtual std::string timestamptrunc_sql(Expr* e);
  virtual std::string isascii_sql(Expr* e);
  virtual std::string currentschema_sql(Expr* e);
  virtual std::string partitionbylistproperty_sql(Expr* e);
  virtual std::string partitionlist_sql(Expr* e);

 protected:
  std::string prefixed_sql(std::string_view prefix, Expr* expression, ArgKey arg);
  std::string oldstyle_limit_sql(Expr* expression);
  std::string partition_by_kind_sql(Expr* expression, std::string_view kind);
};

// Renderers the family's tables share.
namespace mysql_family {
// DATE_ADD/DATE_SUB(this, INTERVAL expression unit).
std::string date_add_sql(Generator& g, Expr* e, std::string_view kind);
// Drops a TsOrDsToDate/TsOrDsToTimestamp without format around the given arguments.
void remove_ts_or_ds_to_date(Expr* e, std::initializer_list<ArgKey> keys = {key::this_});
}  // namespace mysql_family

}  // namespace sqlkit
