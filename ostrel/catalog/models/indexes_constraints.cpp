/*
 * Lists the named fields of index and constraint records and of the parts nested in them. The two
 * assets extend the DataAsset table, while IndexColumn and ForeignKeyReference are plain records
 * with tables of their own. Each table is built once, on the first call of its fields(), and
 * shared by reference afterwards.
 */
#include "ostrel/catalog/models/indexes_constraints.hpp"

namespace ostrel::catalog {

using detail::field;
using detail::FieldTable;
using detail::inherit;

const FieldTable<IndexColumn>& IndexColumn::fields() {
  using R = IndexColumn;
  // The name is required even for an entry that is described by its expression.
  static const FieldTable<R> table{
      field<R>("name", &R::name, {.required = true}),
      field<R>("ordinal", &R::ordinal),
      field<R>("is_descending", &R::is_descending),
      field<R>("expression", &R::expression),
  };
  return table;
}
OSTREL_CATALOG_RECORD_IO(IndexColumn)

const FieldTable<IndexAsset>& IndexAsset::fields() {
  using R = IndexAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(DataAsset::fields());
    // DataAsset marks type as required, but an IndexAsset already sets it to INDEX in its
    // constructor, so the inherited entry is given a default. This must follow inherit, which puts
    // the entry in the table, and it touches only this local table, not the one of DataAsset.
    detail::give_default(t, "type");
    t.push_back(field<R>("database", &R::database, {.required = true}));
    t.push_back(field<R>("schema_name", &R::schema_name, {.alias = "schema"}));
    t.push_back(field<R>("table_name", &R::table_name));
    t.push_back(field<R>("table_fqn", &R::table_fqn));
    t.push_back(field<R>("index_type", &R::index_type));
    // Nested IndexColumn records, in contrast to ConstraintAsset, whose columns are plain names.
    t.push_back(field<R>("columns", &R::columns));
    t.push_back(field<R>("is_unique", &R::is_unique));
    t.push_back(field<R>("is_primary", &R::is_primary));
    t.push_back(field<R>("is_clustered", &R::is_clustered));
    t.push_back(field<R>("is_valid", &R::is_valid));
    t.push_back(field<R>("is_visible", &R::is_visible));
    t.push_back(field<R>("status", &R::status));
    t.push_back(field<R>("index_definition", &R::index_definition));
    t.push_back(field<R>("tablespace", &R::tablespace));
    t.push_back(field<R>("statistics", &R::statistics));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(IndexAsset)

const FieldTable<ForeignKeyReference>& ForeignKeyReference::fields() {
  using R = ForeignKeyReference;
  // No entry is marked required, so a reference may be described in part, for instance by
  // ref_table_fqn alone.
  static const FieldTable<R> table{
      field<R>("ref_database", &R::ref_database),
      field<R>("ref_schema", &R::ref_schema),
      field<R>("ref_table", &R::ref_table),
      field<R>("ref_columns", &R::ref_columns),
      field<R>("ref_table_fqn", &R::ref_table_fqn),
      field<R>("on_update", &R::on_update),
      field<R>("on_delete", &R::on_delete),
      field<R>("deferrable", &R::deferrable),
      field<R>("deferred", &R::deferred),
      field<R>("is_self_referential", &R::is_self_referential),
      field<R>("relationship_cardinality", &R::relationship_cardinality),
  };
  return table;
}
OSTREL_CATALOG_RECORD_IO(ForeignKeyReference)

const FieldTable<ConstraintAsset>& ConstraintAsset::fields() {
  using R = ConstraintAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(DataAsset::fields());
    // Same step as for IndexAsset: the constructor presets type to CONSTRAINT.
    detail::give_default(t, "type");
    t.push_back(field<R>("database", &R::database, {.required = true}));
    t.push_back(field<R>("schema_name", &R::schema_name, {.alias = "schema"}));
    t.push_back(field<R>("table_name", &R::table_name));
    t.push_back(field<R>("table_fqn", &R::table_fqn));
    // Required although the member has an initial value: without the mark, a record that leaves
    // out its kind could pass for a primary key.
    t.push_back(field<R>("constraint_type", &R::constraint_type, {.required = true}));
    t.push_back(field<R>("columns", &R::columns));
    t.push_back(field<R>("check_condition", &R::check_condition));
    t.push_back(field<R>("default_value", &R::default_value));
    // Not required, since only foreign keys have a target. The table does not check it against
    // constraint_type.
    t.push_back(field<R>("foreign_key_ref", &R::foreign_key_ref));
    t.push_back(field<R>("is_deferrable", &R::is_deferrable));
    t.push_back(field<R>("is_deferred", &R::is_deferred));
    t.push_back(field<R>("is_enabled", &R::is_enabled));
    t.push_back(field<R>("is_valid", &R::is_valid));
    t.push_back(field<R>("status", &R::status));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(ConstraintAsset)

}  // namespace ostrel::catalog
