/*
 * Collects catalog objects into one Harvest and works out their FQNs as they arrive. Tables and
 * views are also kept in relations_ by path, so that later calls can attach columns and mark keys
 * on the same shared record. The order of calls therefore matters: a relation first, then its
 * columns, then its constraints, then its indexes. A column without its relation is dropped
 * silently, and an index compares its FQN with those already in seen_. take() ends the work by
 * copying the columns into a list of their own and moving the harvest out.
 */
#include "ostrel/ingestion/core/connectors/harvest_builder.hpp"

#include <algorithm>
#include <utility>

#include "ostrel/lineage/metadata/hierarchy.hpp"

namespace ostrel::ingestion::core {
namespace {

using catalog::AssetType;

// The FQN doubles as the id, so two records with the same FQN would also share an id.
template <class Asset>
std::shared_ptr<Asset> named(AssetType type, const std::string& fqn, const std::string& name) {
  auto asset = std::make_shared<Asset>();
  asset->id = fqn;
  asset->type = type;
  asset->fqn = fqn;
  asset->name = name;
  return asset;
}

// Changes ASCII letters only, whatever the locale; other bytes pass through untouched.
std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

HarvestBuilder::HarvestBuilder(std::string prefix, std::string_view dialect)
    : prefix_(std::move(prefix)) {
  // A dialect without a hierarchy entry leaves both layers switched on, as the members' defaults
  // have it.
  if (const ostrel::lineage::metadata::DialectHierarchyDef* def =
          ostrel::lineage::metadata::get_hierarchy(dialect)) {
    has_database_ = def->has_database();
    has_schema_ = def->has_schema();
  }
}

// With prefix "wh" and both layers on, {shop, sales, orders} grows from "wh::" to "wh::shop", then
// "wh::shop.sales", then "wh::shop.sales.orders". The "::" test keeps a "." from following the
// prefix directly. Empty parts and layers the engine lacks add nothing, not even a separator.
std::string HarvestBuilder::fqn(const ObjectPath& path) const {
  std::string out = prefix_.empty() ? "" : prefix_ + "::";
  auto append = [&out](const std::string& part) {
    if (part.empty()) return;
    if (!out.empty() && !out.ends_with("::")) out += '.';
    out += part;
  };
  if (has_database_) append(path.database);
  if (has_schema_) append(path.schema);
  append(path.name);
  return out;
}

void HarvestBuilder::add_database(const std::string& name) {
  // The database goes in as the name, because the name is added for every dialect while the
  // database layer can be switched off.
  const std::string fqn_text = fqn({.name = name});
  // Looking up a new FQN inserts false, so the first call goes on and a repeated one returns here
  // without a second record.
  if (seen_[fqn_text]) return;
  seen_[fqn_text] = true;
  harvest_.databases.push_back(named<catalog::Database>(AssetType::DATABASE, fqn_text, name));
}

void HarvestBuilder::add_schema(const std::string& database, const std::string& schema) {
  // The schema takes the name's place after its database: {shop, sales} gives "wh::shop.sales"
  // where the database layer is on.
  const std::string fqn_text = fqn({.database = database, .name = schema});
  if (seen_[fqn_text]) return;
  seen_[fqn_text] = true;
  auto asset = named<catalog::Schema>(AssetType::SCHEMA, fqn_text, schema);
  asset->database = database;
  asset->schema_name = schema;
  harvest_.schemas.push_back(std::move(asset));
}

void HarvestBuilder::add_table(const ObjectPath& path, std::optional<std::string> ddl) {
  auto asset = named<catalog::TableAsset>(AssetType::TABLE, fqn(path), path.name);
  asset->database = path.database;
  asset->schema_name = path.schema;
  asset->ddl = std::move(ddl);
  // The map and the harvest share one record, so columns added later through relation() show up in
  // the harvested table as well.
  relations_[key_of(path)] = asset;
  harvest_.tables.push_back(std::move(asset));
}

void HarvestBuilder::add_view(const ObjectPath& path, std::string query, std::string ddl) {
  auto asset = named<catalog::ViewAsset>(AssetType::VIEW, fqn(path), path.name);
  asset->database = path.database;
  asset->schema_name = path.schema;
  asset->table_type = "VIEW";
  asset->view_definition = std::move(query);
  asset->ddl = std::move(ddl);
  relations_[key_of(path)] = asset;
  harvest_.views.push_back(std::move(asset));
}

void HarvestBuilder::add_materialized_view(const ObjectPath& path, std::string query,
                                           std::string ddl) {
  auto asset =
      named<catalog::MaterializedViewAsset>(AssetType::MATERIALIZED_VIEW, fqn(path), path.name);
  asset->database = path.database;
  asset->schema_name = path.schema;
  asset->table_type = "MATERIALIZED VIEW";
  asset->query = std::move(query);
  asset->ddl = std::move(ddl);
  relations_[key_of(path)] = asset;
  harvest_.materialized_views.push_back(std::move(asset));
}

// The pointer is borrowed from relations_ and stays usable until take() clears the map and hands
// the records on.
catalog::TableAsset* HarvestBuilder::relation(const ObjectPath& path) {
  auto found = relations_.find(key_of(path));
  return found == relations_.end() ? nullptr : found->second.get();
}

void HarvestBuilder::add_column(const ObjectPath& table, ColumnSpec column) {
  catalog::TableAsset* owner = relation(table);
  if (owner == nullptr) return;
  catalog::ColumnAsset asset;
  // Built on the owner's stored FQN, so a column of "crm::shop.orders" named "id" becomes
  // "crm::shop.orders.id".
  asset.fqn = owner->fqn + "." + column.name;
  asset.id = asset.fqn;
  asset.type = AssetType::COLUMN;
  asset.name = column.name;
  asset.table_fqn = owner->fqn;
  asset.data_type = std::move(column.data_type);
  asset.is_nullable = column.is_nullable;
  asset.default_value = std::move(column.default_value);
  asset.is_primary_key = column.is_primary_key;
  owner->columns.push_back(std::move(asset));
}

// Only columns already attached are marked; an unknown table or column changes nothing. A primary
// key column can hold no NULL, so the nullable flag is cleared with it, even if the source
// reported otherwise.
void HarvestBuilder::mark_primary_key(const ObjectPath& table, const std::string& column) {
  catalog::TableAsset* owner = relation(table);
  if (owner == nullptr) return;
  for (catalog::ColumnAsset& entry : owner->columns) {
    if (entry.name == column) {
      entry.is_primary_key = true;
      entry.is_nullable = false;
    }
  }
}

void HarvestBuilder::add_index(const ObjectPath& table, const std::string& name,
                               std::vector<std::string> columns, bool is_unique, bool is_primary,
                               std::string definition) {
  const std::string table_fqn = fqn(table);
  // PostgreSQL names a key's index after the key: the index then takes a suffix.
  std::string index_fqn = table_fqn + "." + name;
  if (seen_[index_fqn]) index_fqn += "_index";
  seen_[index_fqn] = true;
  auto asset = named<catalog::IndexAsset>(AssetType::INDEX, index_fqn, name);
  asset->database = table.database;
  asset->schema_name = table.schema;
  asset->table_name = table.name;
  asset->table_fqn = table_fqn;
  // Each name is moved out of the by-value list into a column entry of its own, in the order of
  // the index.
  for (std::string& column : columns) asset->columns.push_back({.name = std::move(column)});
  asset->is_unique = is_unique;
  asset->is_primary = is_primary;
  asset->index_definition = std::move(definition);
  harvest_.indexes.push_back(std::move(asset));
}

void HarvestBuilder::add_constraint(const ObjectPath& table, const std::string& name,
                                    catalog::ConstraintType type, std::vector<std::string> columns,
                                    std::optional<ObjectPath> referenced,
                                    std::vector<std::string> referenced_columns) {
  const std::string table_fqn = fqn(table);
  // Recorded for add_index, which has to run later to see it: after a constraint "orders_pkey", an
  // index of that name on the same table gets an FQN ending in "orders_pkey_index", while its name
  // stays as it was.
  seen_[table_fqn + "." + name] = true;
  auto asset = named<catalog::ConstraintAsset>(AssetType::CONSTRAINT, table_fqn + "." + name, name);
  asset->database = table.database;
  asset->schema_name = table.schema;
  asset->table_name = table.name;
  asset->table_fqn = table_fqn;
  asset->constraint_type = type;
  asset->columns = std::move(columns);
  if (referenced) {
    catalog::ForeignKeyReference ref;
    ref.ref_database = referenced->database;
    ref.ref_schema = referenced->schema;
    ref.ref_table = referenced->name;
    ref.ref_columns = std::move(referenced_columns);
    ref.ref_table_fqn = fqn(*referenced);
    // Comparing whole FQNs means that a table with the same name in another schema or database
    // does not count as the table itself, provided the engine has that layer.
    ref.is_self_referential = ref.ref_table_fqn == table_fqn;
    asset->foreign_key_ref = std::move(ref);
  }
  if (type == catalog::ConstraintType::PRIMARY_KEY) {
    // The names are read from the asset because the parameter was moved into it above.
    for (const std::string& column : asset->columns) mark_primary_key(table, column);
  }
  harvest_.constraints.push_back(std::move(asset));
}

void HarvestBuilder::add_routine(const ObjectPath& path, bool is_function, std::string definition,
                                 std::optional<std::string> return_type, std::string language) {
  std::shared_ptr<catalog::RoutineAsset> asset;
  if (is_function) {
    asset = named<catalog::FunctionAsset>(AssetType::FUNCTION, fqn(path), path.name);
  } else {
    asset = named<catalog::StoredProcedureAsset>(AssetType::PROCEDURE, fqn(path), path.name);
  }
  asset->database = path.database;
  asset->schema_name = path.schema;
  // Both fields carry the same text, so the first takes a copy and the second may then take the
  // original.
  asset->definition = definition;
  asset->source_code = std::move(definition);
  asset->return_type = std::move(return_type);
  // An empty language leaves the asset's default in place.
  if (!language.empty()) asset->language = upper(std::move(language));
  (is_function ? harvest_.functions : harvest_.procedures).push_back(std::move(asset));
}

void HarvestBuilder::add_trigger(const ObjectPath& path, const std::string& table,
                                 std::string timing, std::string event, std::string definition) {
  auto asset = named<catalog::TriggerAsset>(AssetType::TRIGGER, fqn(path), path.name);
  asset->database = path.database;
  asset->schema_name = path.schema;
  asset->table_name = table;
  // The table is looked for in the trigger's own database and schema; callers pass only its bare
  // name.
  asset->table_fqn = fqn({.database = path.database, .schema = path.schema, .name = table});
  timing = upper(std::move(timing));
  if (timing == "INSTEAD OF") timing = "INSTEAD_OF";
  // Any other timing, such as BEFORE, leaves the asset's default value standing.
  if (timing == "AFTER") asset->timing = catalog::TriggerTiming::AFTER;
  if (timing == "INSTEAD_OF") asset->timing = catalog::TriggerTiming::INSTEAD_OF;
  event = upper(std::move(event));
  for (catalog::TriggerEvent candidate :
       {catalog::TriggerEvent::INSERT, catalog::TriggerEvent::UPDATE, catalog::TriggerEvent::DELETE,
        catalog::TriggerEvent::TRUNCATE}) {
    // A substring search lets one text name several events: "insert or update" is upper-cased and
    // yields INSERT and UPDATE, in the order of the candidates and not of the text.
    if (event.find(std::string(lineage::to_string(candidate))) != std::string::npos) {
      asset->events.push_back(candidate);
    }
  }
  asset->definition = definition;
  asset->trigger_body = std::move(definition);
  harvest_.triggers.push_back(std::move(asset));
}

void HarvestBuilder::skip(const ObjectPath& path, std::string_view reason) {
  harvest_.skipped.push_back(fqn(path) + " skipped: " + std::string(reason));
}

// Call it once, at the end. Columns are copied as they are now, so a key marked afterwards would
// not reach the copies, and the members are left without the collected state.
Harvest HarvestBuilder::take() {
  for (const AssetList* list : {&harvest_.tables, &harvest_.views, &harvest_.materialized_views}) {
    for (const auto& relation : *list) {
      // The cast holds because views and materialized views are table assets too, which is also
      // why relations_ can store them.
      for (const catalog::ColumnAsset& column :
           static_cast<const catalog::TableAsset&>(*relation).columns) {
        harvest_.columns.push_back(std::make_shared<catalog::ColumnAsset>(column));
      }
    }
  }
  relations_.clear();
  seen_.clear();
  return std::move(harvest_);
}

}  // namespace ostrel::ingestion::core
