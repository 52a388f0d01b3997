/*
 * Describes how the core catalog records map to named fields, and answers which record classes
 * descend from which. Each fields() builds its table once, on first use, and returns a reference
 * to it. Typed assets start from the DataAsset table and append their own entries, so a field
 * added to DataAsset reaches them all through inherit. Asking for a typed table first builds the
 * base table on demand, so the order of the definitions does not matter.
 */
#include "ostrel/catalog/models/core_assets.hpp"

#include <array>
#include <utility>

namespace ostrel::catalog {

using detail::field;
using detail::FieldTable;
using detail::inherit;

// Climbs from cls to its parent until it meets ancestor or the root. A class counts as its own
// ancestor. For example, VIEW against TABLE steps once to TABLE and gives true, while FUNCTION
// against TABLE goes to ROUTINE, then DATA_ASSET, and gives false.
bool derives_from(AssetClass cls, AssetClass ancestor) {
  // Every class except DATA_ASSET needs exactly one row here. The loop below moves only when it
  // finds a row, so a class without one would never reach the root.
  static constexpr std::array<std::pair<AssetClass, AssetClass>, 18> PARENTS{{
      {AssetClass::DATABASE, AssetClass::DATA_ASSET},
      {AssetClass::SCHEMA, AssetClass::DATA_ASSET},
      {AssetClass::TABLE, AssetClass::DATA_ASSET},
      {AssetClass::COLUMN, AssetClass::DATA_ASSET},
      {AssetClass::VIEW, AssetClass::TABLE},
      {AssetClass::MATERIALIZED_VIEW, AssetClass::TABLE},
      {AssetClass::ROUTINE, AssetClass::DATA_ASSET},
      {AssetClass::STORED_PROCEDURE, AssetClass::ROUTINE},
      {AssetClass::FUNCTION, AssetClass::ROUTINE},
      {AssetClass::PACKAGE, AssetClass::DATA_ASSET},
      {AssetClass::PACKAGE_BODY, AssetClass::DATA_ASSET},
      {AssetClass::TRIGGER, AssetClass::DATA_ASSET},
      {AssetClass::SYNONYM, AssetClass::DATA_ASSET},
      {AssetClass::SEQUENCE, AssetClass::DATA_ASSET},
      {AssetClass::INDEX, AssetClass::DATA_ASSET},
      {AssetClass::CONSTRAINT, AssetClass::DATA_ASSET},
      {AssetClass::PARTITION, AssetClass::DATA_ASSET},
      {AssetClass::USER_DEFINED_TYPE, AssetClass::DATA_ASSET},
  }};
  while (cls != ancestor) {
    // DATA_ASSET is the root and has no parent row, so the climb has to stop here.
    if (cls == AssetClass::DATA_ASSET) return false;
    for (const auto& [child, parent] : PARENTS) {
      if (child == cls) {
        cls = parent;
        // Leaves the scan after one step, so that the new class is compared with ancestor before
        // climbing further.
        break;
      }
    }
  }
  return true;
}

const FieldTable<DataSource>& DataSource::fields() {
  using R = DataSource;
  // Identity and address fields are required, but username and encrypted_password are not, so a
  // source can be described without credentials.
  static const FieldTable<R> table{
      field<R>("id", &R::id, {.required = true}),
      field<R>("name", &R::name, {.required = true}),
      field<R>("type", &R::type, {.required = true}),
      field<R>("host", &R::host, {.required = true}),
      field<R>("port", &R::port, {.required = true}),
      field<R>("database", &R::database, {.required = true}),
      field<R>("username", &R::username),
      field<R>("encrypted_password", &R::encrypted_password),
      field<R>("status", &R::status),
      field<R>("last_connected_at", &R::last_connected_at),
      field<R>("connection_params", &R::connection_params),
      field<R>("created_by", &R::created_by),
      field<R>("created_at", &R::created_at),
      field<R>("updated_at", &R::updated_at),
      field<R>("version", &R::version),
  };
  return table;
}
OSTREL_CATALOG_RECORD_IO(DataSource)

const FieldTable<DataAsset>& DataAsset::fields() {
  using R = DataAsset;
  // Only id, type, name and fqn are required. Each typed asset inherits these marks along with the
  // entries.
  static const FieldTable<R> table{
      field<R>("id", &R::id, {.required = true}),
      field<R>("type", &R::type, {.required = true}),
      field<R>("name", &R::name, {.required = true}),
      field<R>("fqn", &R::fqn, {.required = true}),
      field<R>("description", &R::description),
      field<R>("owner_id", &R::owner_id),
      field<R>("tags", &R::tags),
      field<R>("custom_properties", &R::custom_properties),
      field<R>("created_at", &R::created_at),
      field<R>("updated_at", &R::updated_at),
      field<R>("version", &R::version),
  };
  return table;
}
OSTREL_CATALOG_RECORD_IO(DataAsset)

const std::vector<std::string>& data_asset_field_names() {
  // Derived from the table rather than listed again, so the names cannot drift from the fields.
  // The returned reference stays valid for the rest of the program.
  static const std::vector<std::string> names = detail::field_names(DataAsset::fields());
  return names;
}

const FieldTable<Database>& Database::fields() {
  // Database adds no data of its own; the base entries are only rebound to the Database type.
  static const FieldTable<Database> table = inherit<Database>(DataAsset::fields());
  return table;
}
OSTREL_CATALOG_RECORD_IO(Database)

const FieldTable<Schema>& Schema::fields() {
  using R = Schema;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(DataAsset::fields());
    t.push_back(field<R>("database", &R::database, {.required = true}));
    // The member is schema_name, but the entry also carries the alias "schema". TableAsset,
    // IndexAsset and ConstraintAsset use the same pair, so a change here should be made there too.
    t.push_back(field<R>("schema_name", &R::schema_name, {.alias = "schema"}));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(Schema)

const FieldTable<TableAsset>& TableAsset::fields() {
  using R = TableAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(DataAsset::fields());
    t.push_back(field<R>("database", &R::database, {.required = true}));
    t.push_back(field<R>("schema_name", &R::schema_name, {.alias = "schema"}));
    // Holds whole ColumnAsset records, each with its own fqn and table_fqn, not just column names.
    t.push_back(field<R>("columns", &R::columns));
    t.push_back(field<R>("row_count", &R::row_count));
    t.push_back(field<R>("table_type", &R::table_type));
    t.push_back(field<R>("ddl", &R::ddl));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(TableAsset)

const FieldTable<ColumnAsset>& ColumnAsset::fields() {
  using R = ColumnAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(DataAsset::fields());
    t.push_back(field<R>("table_fqn", &R::table_fqn, {.required = true}));
    t.push_back(field<R>("data_type", &R::data_type, {.required = true}));
    t.push_back(field<R>("is_nullable", &R::is_nullable));
    t.push_back(field<R>("default_value", &R::default_value));
    t.push_back(field<R>("is_primary_key", &R::is_primary_key));
    t.push_back(field<R>("is_foreign_key", &R::is_foreign_key));
    // Independent of is_foreign_key: neither entry is required, and nothing in this table ties the
    // two together.
    t.push_back(field<R>("foreign_key_to", &R::foreign_key_to));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(ColumnAsset)

}  // namespace ostrel::catalog
