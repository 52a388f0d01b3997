// Conflicts with the catalog and the import of table records as assets.
#include <set>
#include <stdexcept>

#include "ostrel/server/api/routers/metadata/metadata.hpp"
#include "ostrel/server/api/routers/route_support.hpp"

namespace ostrel::server::api::routers::metadata {
namespace {

// An overwrite replaces the structure, never what people added to the stored asset.
void keep_curated_fields(catalog::DataAsset& incoming, const storage::AssetStore& store) {
  // A column or table that is not in the store yet has nothing to keep, so the incoming asset
  // passes through unchanged. This happens when an overwrite adds a column to a known table.
  storage::AssetPtr stored = store.get_asset(incoming.fqn);
  if (!stored) return;
  incoming.description = stored->description;
  incoming.owner_id = stored->owner_id;
  incoming.tags = stored->tags;
  incoming.custom_properties = stored->custom_properties;
}

// The table's stored record and its stored columns, each as the caller may change them.
bool may_overwrite_table(const TableRecord& table, const storage::AssetStore& store,
                         const MayOverwrite& may_overwrite) {
  // No stored record means nothing to protect, so only an existing table is put to the caller's
  // check.
  if (storage::AssetPtr stored = store.get_asset(table.fqn); stored && !may_overwrite(*stored)) {
    return false;
  }
  // One refused column refuses the whole table. The lookup key must be built exactly as
  // column_asset builds its FQN, or a stored column would go unasked; a column that is new to the
  // catalog needs no permission.
  for (const ColumnRecord& column : table.columns) {
    storage::AssetPtr stored = store.get_asset(table.fqn + "." + column.name);
    if (stored && !may_overwrite(*stored)) return false;
  }
  return true;
}

// The FQN is the table's FQN, a dot and the column name, so "d.s.t" and "id" give "d.s.t.id". The
// same string serves as the asset's id, and the lookups by FQN above depend on this form.
catalog::ColumnAsset column_asset(const std::string& table_fqn, const ColumnRecord& column) {
  catalog::ColumnAsset asset;
  asset.fqn = table_fqn + "." + column.name;
  asset.id = asset.fqn;
  asset.type = catalog::AssetType::COLUMN;
  asset.name = column.name;
  asset.table_fqn = table_fqn;
  asset.data_type = column.data_type;
  asset.is_nullable = column.is_nullable;
  asset.is_primary_key = column.is_primary_key;
  return asset;
}

}  // namespace

// These keys become the `data` of the import reply, so renaming one changes what clients read.
Json ImportResult::to_json() const {
  Json out = Json::object();
  out["new_databases"] = new_databases;
  out["new_schemas"] = new_schemas;
  out["new_tables"] = new_tables;
  out["new_columns"] = new_columns;
  out["updated_tables"] = updated_tables;
  out["updated_columns"] = updated_columns;
  out["skipped_tables"] = skipped_tables;
  out["failed_tables"] = failed_tables;
  return out;
}

// Bad fields are collected and thrown together at the end, so one 422 names them all. Only a body
// that is not an object throws at once, because no field can be looked up in it.
ImportOptions ImportOptions::from_json(const Json& input) {
  std::vector<FieldError> errors;
  auto error = [&errors](const std::string& field, std::string type, std::string message) {
    errors.push_back({.field = field,
                      .message = std::move(message),
                      .type = std::move(type),
                      .location = {field}});
  };
  if (!input.is_object()) {
    throw RequestValidationError(
        ValidationError("body", {FieldError{.field = "",
                                            .message = "Input should be a valid dictionary or "
                                                       "object to extract fields from",
                                            .type = "model_attributes_type"}}),
        "body");
  }
  ImportOptions out;
  // An absent or null key leaves the option unset; a value of another type records an error and
  // also leaves it unset.
  auto text = [&](const char* key, std::optional<std::string>& target) {
    auto found = input.find(key);
    if (found == input.end() || found->is_null()) return;
    if (!found->is_string()) return error(key, "string_type", "Input should be a valid string");
    target = found->get<std::string>();
  };
  text("dialect", out.dialect);
  text("default_database", out.default_database);
  text("default_schema", out.default_schema);
  if (auto found = input.find("selected_assets"); found != input.end() && !found->is_null()) {
    if (!found->is_array()) {
      error("selected_assets", "list_type", "Input should be a valid list");
    } else {
      std::vector<std::string> names;
      for (const Json& item : *found) {
        // The first item that is not a string ends the loop, so a list with many bad items yields
        // one error. The names gathered so far are still assigned below, but the throw at the end
        // discards them.
        if (!item.is_string()) {
          error("selected_assets", "string_type", "Input should be a valid string");
          break;
        }
        names.push_back(item.get<std::string>());
      }
      out.selected_assets = std::move(names);
    }
  }
  // Unlike the fields above, null is not taken as absent here: it is not a boolean and gives an
  // error.
  if (auto found = input.find("overwrite_conflicts"); found != input.end()) {
    if (!found->is_boolean()) {
      error("overwrite_conflicts", "bool_type", "Input should be a valid boolean");
    } else {
      out.overwrite_conflicts = found->get<bool>();
    }
  }
  if (!errors.empty()) throw RequestValidationError(ValidationError("body", errors), "body");
  return out;
}

// Conflicts follow the order of the parsed tables, and the preview takes its conflict count from
// the size of this array.
Json detect_conflicts(const std::vector<TableRecord>& tables, storage::AssetStore& store) {
  Json conflicts = Json::array();
  for (const TableRecord& table : tables) {
    if (!store.asset_exists(table.fqn)) continue;
    Json existing = Json::object();
    // Existence and content are two separate store calls. If the second finds nothing, the
    // conflict is still listed, with an empty `existing` object.
    if (storage::AssetPtr stored = store.get_asset(table.fqn)) {
      existing = {{"name", stored->name}, {"fqn", stored->fqn}};
    }
    Json conflict = Json::object();
    conflict["fqn"] = table.fqn;
    // The type is that of the table in the script, not of the stored asset.
    conflict["type"] = table.table_type;
    conflict["existing"] = std::move(existing);
    conflict["new"] = {{"name", table.name}, {"fqn", table.fqn}};
    conflicts.push_back(std::move(conflict));
  }
  return conflicts;
}

// Works in two phases: the first loop selects, checks and builds the assets in memory, then one
// store call writes them and the last loop counts the outcome. Each input table ends up in exactly
// one of the new, updated, skipped or failed table counts, so these four add up to the number of
// tables.
ImportResult import_tables(const std::vector<TableRecord>& tables, storage::AssetStore& store,
                           const std::optional<std::vector<std::string>>& selected_assets,
                           bool overwrite, const MayOverwrite& may_overwrite) {
  ImportResult result;
  std::optional<std::set<std::string>> selection;
  // An empty list counts as no selection, so every table is considered.
  if (selected_assets && !selected_assets->empty()) {
    selection.emplace(selected_assets->begin(), selected_assets->end());
  }
  // Nothing is written until the loop is over, so the store cannot tell that an earlier table
  // already counted a database or schema. These sets do: two tables in a new database "d" add one
  // to new_databases.
  std::set<std::string> seen_databases;
  std::set<std::string> seen_schemas;
  // Each table with its columns, written together in one transaction after all are read.
  struct Written {
    std::unique_ptr<catalog::TableAsset> table{};
    std::vector<catalog::ColumnAsset> columns{};
    bool exists = false;
  };
  std::vector<Written> written;
  for (const TableRecord& table : tables) {
    if (selection && !selection->contains(table.fqn)) {
      ++result.skipped_tables;
      continue;
    }
    try {
      const bool exists = store.asset_exists(table.fqn);
      if (exists && !overwrite) {
        ++result.skipped_tables;
        continue;
      }
      // The callback is tested first because calling an empty std::function throws.
      if (exists && may_overwrite && !may_overwrite_table(table, store, may_overwrite)) {
        ++result.failed_tables;
        continue;
      }
      if (!table.database.empty() && seen_databases.insert(table.database).second &&
          !store.asset_exists(table.database)) {
        ++result.new_databases;
      }
      // With database "d" and schema "s" this is "d.s"; without a database it is just "s". Without
      // a schema it is empty, and no schema is counted.
      const std::string schema_fqn = table.database.empty() || table.schema_name.empty()
                                         ? table.schema_name
                                         : table.database + "." + table.schema_name;
      if (!schema_fqn.empty() && seen_schemas.insert(schema_fqn).second &&
          !store.asset_exists(schema_fqn)) {
        ++result.new_schemas;
      }
      Written entry{.exists = exists};
      for (const ColumnRecord& column : table.columns) {
        entry.columns.push_back(column_asset(table.fqn, column));
      }
      // Only the exact type "VIEW" makes a view; any other type is stored as a base table. Both
      // are held through the base pointer, so the shared fields below are filled in once.
      if (table.table_type == "VIEW") {
        auto view = std::make_unique<catalog::ViewAsset>();
        view->type = catalog::AssetType::VIEW;
        view->table_type = "VIEW";
        entry.table = std::move(view);
      } else {
        entry.table = std::make_unique<catalog::TableAsset>();
        entry.table->type = catalog::AssetType::TABLE;
        entry.table->table_type = "BASE TABLE";
      }
      catalog::TableAsset& asset = *entry.table;
      asset.id = table.fqn;
      asset.name = table.name;
      asset.fqn = table.fqn;
      asset.database = table.database;
      asset.schema_name = table.schema_name;
      asset.columns = entry.columns;
      // Only an overwrite can meet stored assets whose curation must stay.
      if (exists) {
        for (catalog::ColumnAsset& column : entry.columns) keep_curated_fields(column, store);
        keep_curated_fields(asset, store);
      }
      // Pointers into these entries are taken only after this loop, since growing the vector moves
      // the entries.
      written.push_back(std::move(entry));
    } catch (const std::exception&) {
      // An exception costs only the table being prepared; the loop goes on with the next.
      ++result.failed_tables;
    }
  }

  // A table and its columns are written together, or not at all.
  std::vector<std::vector<catalog::DataAsset*>> groups;
  // Group i belongs to written[i], and its pointers reach into that entry. `written` must
  // therefore neither grow nor be reordered until the store call returns.
  groups.reserve(written.size());
  for (Written& entry : written) {
    std::vector<catalog::DataAsset*>& records = groups.emplace_back();
    for (catalog::ColumnAsset& column : entry.columns) records.push_back(&column);
    records.push_back(entry.table.get());
  }
  std::vector<bool> failed(written.size(), false);
  try {
    // A group that fails is reported by its index and marked, while an exception from the call
    // itself marks all of them.
    store.upsert_asset_groups(
        groups, [&](std::size_t group, const std::exception&) { failed[group] = true; });
  } catch (const std::exception&) {
    // The transaction itself failed: nothing was written.
    failed.assign(written.size(), true);
  }
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (failed[i]) {
      ++result.failed_tables;
      continue;
    }
    const Written& entry = written[i];
    // The conditional yields the counter itself, so the increment lands on the chosen field.
    ++(entry.exists ? result.updated_tables : result.new_tables);
    (entry.exists ? result.updated_columns : result.new_columns) +=
        static_cast<std::int64_t>(entry.columns.size());
  }
  return result;
}

}  // namespace ostrel::server::api::routers::metadata
