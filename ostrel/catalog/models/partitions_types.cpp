/*
 * Builds the field tables from which four catalog records are read and dumped. The two asset
 * records start from a copy of the DataAsset fields and append their own, while the two small
 * records, held as lists inside UserDefinedTypeAsset, state theirs outright. Each fields() builds
 * its table on the first call and returns the same one afterwards, and the macro after it defines
 * from_json and to_json on top. Table order matters, since fields are read and dumped in that
 * order.
 */
#include "ostrel/catalog/models/partitions_types.hpp"

namespace ostrel::catalog {

using detail::field;
using detail::FieldTable;
using detail::inherit;

const FieldTable<PartitionAsset>& PartitionAsset::fields() {
  using R = PartitionAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(DataAsset::fields());
    // The inherited type field is required. The constructor already sets it to PARTITION, so input
    // may leave it out here, though a type given in the input still replaces that default.
    detail::give_default(t, "type");
    t.push_back(field<R>("database", &R::database, {.required = true}));
    // Input may say "schema" or "schema_name"; when both are present "schema" wins, and the dump
    // writes schema_name.
    t.push_back(field<R>("schema_name", &R::schema_name, {.alias = "schema"}));
    t.push_back(field<R>("table_name", &R::table_name));
    t.push_back(field<R>("table_fqn", &R::table_fqn));
    // Required although the struct starts at RANGE, so a missing value is reported instead of
    // passing for a range partition.
    t.push_back(field<R>("partition_type", &R::partition_type, {.required = true}));
    t.push_back(field<R>("partition_name", &R::partition_name));
    t.push_back(field<R>("partition_position", &R::partition_position));
    t.push_back(field<R>("partition_expression", &R::partition_expression));
    t.push_back(field<R>("partition_columns", &R::partition_columns));
    t.push_back(field<R>("high_value", &R::high_value));
    t.push_back(field<R>("low_value", &R::low_value));
    t.push_back(field<R>("list_values", &R::list_values));
    t.push_back(field<R>("tablespace", &R::tablespace));
    t.push_back(field<R>("is_subpartition", &R::is_subpartition));
    t.push_back(field<R>("parent_partition_name", &R::parent_partition_name));
    t.push_back(field<R>("statistics", &R::statistics));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(PartitionAsset)

const FieldTable<UdtAttribute>& UdtAttribute::fields() {
  using R = UdtAttribute;
  static const FieldTable<R> table{
      field<R>("name", &R::name, {.required = true}),
      field<R>("data_type", &R::data_type, {.required = true}),
      field<R>("ordinal", &R::ordinal),
      field<R>("is_nullable", &R::is_nullable),
  };
  return table;
}
OSTREL_CATALOG_RECORD_IO(UdtAttribute)

const FieldTable<EnumValue>& EnumValue::fields() {
  using R = EnumValue;
  static const FieldTable<R> table{
      field<R>("name", &R::name, {.required = true}),
      field<R>("value", &R::value),
      field<R>("ordinal", &R::ordinal),
  };
  return table;
}
OSTREL_CATALOG_RECORD_IO(EnumValue)

const FieldTable<UserDefinedTypeAsset>& UserDefinedTypeAsset::fields() {
  using R = UserDefinedTypeAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(DataAsset::fields());
    detail::give_default(t, "type");
    t.push_back(field<R>("database", &R::database, {.required = true}));
    t.push_back(field<R>("schema_name", &R::schema_name, {.alias = "schema"}));
    t.push_back(field<R>("udt_type", &R::udt_type, {.required = true}));
    t.push_back(field<R>("base_type", &R::base_type));
    // Failures inside the list carry a path: a first attribute without its data_type is reported
    // as attributes.0.data_type.
    t.push_back(field<R>("attributes", &R::attributes));
    t.push_back(field<R>("enum_values", &R::enum_values));
    t.push_back(field<R>("definition", &R::definition));
    t.push_back(field<R>("is_final", &R::is_final));
    t.push_back(field<R>("is_instantiable", &R::is_instantiable));
    t.push_back(field<R>("super_type_name", &R::super_type_name));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(UserDefinedTypeAsset)

}  // namespace ostrel::catalog
