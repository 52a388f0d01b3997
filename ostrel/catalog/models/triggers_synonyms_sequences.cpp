#include "ostrel/catalog/models/triggers_synonyms_sequences.hpp"

namespace ostrel::catalog {

using detail::field;
using detail::FieldTable;
using detail::inherit;

const FieldTable<TriggerAsset>& TriggerAsset::fields() {
  using R = TriggerAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(DataAsset::fields());
    detail::give_default(t, "type");
    t.push_back(field<R>("database", &R::database, {.required = true}));
    t.push_back(field<R>("schema_name", &R::schema_name, {.alias = "schema"}));
    t.push_back(field<R>("table_name", &R::table_name));
    t.push_back(field<R>("table_fqn", &R::table_fqn));
    t.push_back(field<R>("timing", &R::timing, {.required = true}));
    t.push_back(field<R>("events", &R::events, {.required = true}));
    t.push_back(field<R>("trigger_level", &R::trigger_level));
    t.push_back(field<R>("when_clause", &R::when_clause));
    t.push_back(field<R>("definition", &R::definition));
    t.push_back(field<R>("trigger_body", &R::trigger_body));
    t.push_back(field<R>("is_enabled", &R::is_enabled));
    t.push_back(field<R>("is_valid", &R::is_valid));
    t.push_back(field<R>("update_columns", &R::update_columns));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(TriggerAsset)

const FieldTable<SynonymAsset>& SynonymAsset::fields() {
  using R = SynonymAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(DataAsset::fields());
    detail::give_default(t, "type");
    t.push_back(field<R>("database", &R::database, {.required = true}));
    t.push_back(field<R>("schema_name", &R::schema_name, {.alias = "schema"}));
    t.push_back(field<R>("target_object_type", &R::target_object_type));
    t.push_back(field<R>("target_database", &R::target_database));
    t.push_back(field<R>("target_schema", &R::target_schema));
    t.push_back(field<R>("target_object", &R::target_object));
    t.push_back(field<R>("target_fqn", &R::target_fqn));
    t.push_back(field<R>("is_public", &R::is_public));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(SynonymAsset)

const FieldTable<SequenceAsset>& SequenceAsset::fields() {
  using R = SequenceAsset;
  static const FieldTable<R> table = [] {
    FieldTable<R> t = inherit<R>(DataAsset::fields());
    detail::give_default(t, "type");
    t.push_back(field<R>("database", &R::database, {.required = true}));
    t.push_back(field<R>("schema_name", &R::schema_name, {.alias = "schema"}));
    t.push_back(field<R>("start_value", &R::start_value));
    t.push_back(field<R>("increment_by", &R::increment_by));
    t.push_back(field<R>("min_value", &R::min_value));
    t.push_back(field<R>("max_value", &R::max_value));
    t.push_back(field<R>("cycle_option", &R::cycle_option));
    t.push_back(field<R>("cache_size", &R::cache_size));
    t.push_back(field<R>("order_option", &R::order_option));
    t.push_back(field<R>("last_value", &R::last_value));
    t.push_back(field<R>("is_called", &R::is_called));
    return t;
  }();
  return table;
}
OSTREL_CATALOG_RECORD_IO(SequenceAsset)

}  // namespace ostrel::catalog
