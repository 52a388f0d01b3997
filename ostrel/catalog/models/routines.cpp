#include "ostrel/catalog/models/routines.hpp"

namespace ostrel::catalog {

using detail::field;
using detail::FieldTable;
using detail::inherit;

const FieldTable<Parameter>& Parameter::fields() {
  using R = Parameter;
  static const FieldTable<R> table{
      field<R>("name", &R::name, {.required = true}),
      field<R>("data_type", &R::data_type, {.required = true}),
      field<R>("mode", &R::mode),
      field<R>("default_value", &R::default_value),
      field<R>("ordinal", &R::ordinal),
  };
  return table;
}
OSTREL_CATALOG_RECORD_IO(Parameter)

const FieldTable<ViewAsset>& ViewAsset::fields() {
  using R = ViewAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(TableAsset::fields());
    t.push_back(field<R>("view_definition", &R::view_definition));
    t.push_back(field<R>("is_updatable", &R::is_updatable));
    t.push_back(field<R>("check_option", &R::check_option));
    t.push_back(field<R>("is_with_read_only", &R::is_with_read_only));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(ViewAsset)

const FieldTable<MaterializedViewAsset>& MaterializedViewAsset::fields() {
  using R = MaterializedViewAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(TableAsset::fields());
    t.push_back(field<R>("query", &R::query));
    t.push_back(field<R>("refresh_mode", &R::refresh_mode));
    t.push_back(field<R>("refresh_method", &R::refresh_method));
    t.push_back(field<R>("last_refresh_date", &R::last_refresh_date));
    t.push_back(field<R>("is_build_immediate", &R::is_build_immediate));
    t.push_back(field<R>("refresh_next", &R::refresh_next));
    t.push_back(field<R>("refresh_start", &R::refresh_start));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(MaterializedViewAsset)

const FieldTable<RoutineAsset>& RoutineAsset::fields() {
  using R = RoutineAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(DataAsset::fields());
    t.push_back(field<R>("database", &R::database, {.required = true}));
    t.push_back(field<R>("schema_name", &R::schema_name, {.alias = "schema"}));
    t.push_back(field<R>("routine_type", &R::routine_type));
    t.push_back(field<R>("definition", &R::definition));
    t.push_back(field<R>("source_code", &R::source_code));
    t.push_back(field<R>("parameters", &R::parameters));
    t.push_back(field<R>("return_type", &R::return_type));
    t.push_back(field<R>("is_deterministic", &R::is_deterministic));
    t.push_back(field<R>("sql_data_access", &R::sql_data_access));
    t.push_back(field<R>("security_type", &R::security_type));
    t.push_back(field<R>("language", &R::language));
    t.push_back(field<R>("is_valid", &R::is_valid));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(RoutineAsset)

const FieldTable<StoredProcedureAsset>& StoredProcedureAsset::fields() {
  using R = StoredProcedureAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(RoutineAsset::fields());
    detail::give_default(t, "type");
    detail::give_default(t, "routine_type");
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(StoredProcedureAsset)

const FieldTable<FunctionAsset>& FunctionAsset::fields() {
  using R = FunctionAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(RoutineAsset::fields());
    detail::give_default(t, "type");
    detail::give_default(t, "routine_type");
    t.push_back(field<R>("is_aggregate", &R::is_aggregate));
    t.push_back(field<R>("is_window", &R::is_window));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(FunctionAsset)

const FieldTable<PackageAsset>& PackageAsset::fields() {
  using R = PackageAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(DataAsset::fields());
    detail::give_default(t, "type");
    t.push_back(field<R>("database", &R::database, {.required = true}));
    t.push_back(field<R>("schema_name", &R::schema_name, {.alias = "schema"}));
    t.push_back(field<R>("header", &R::header));
    t.push_back(field<R>("is_valid", &R::is_valid));
    t.push_back(field<R>("procedures", &R::procedures));
    t.push_back(field<R>("functions", &R::functions));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(PackageAsset)

const FieldTable<PackageBodyAsset>& PackageBodyAsset::fields() {
  using R = PackageBodyAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(DataAsset::fields());
    detail::give_default(t, "type");
    t.push_back(field<R>("database", &R::database, {.required = true}));
    t.push_back(field<R>("schema_name", &R::schema_name, {.alias = "schema"}));
    t.push_back(field<R>("package_name", &R::package_name));
    t.push_back(field<R>("body", &R::body));
    t.push_back(field<R>("is_valid", &R::is_valid));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(PackageBodyAsset)

}  // namespace ostrel::catalog
