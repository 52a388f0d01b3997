// Records to assets rows and back: the common fields in columns of their own, everything a typed
// record declares beyond them as one JSON object in type_data.
#include <algorithm>
#include <utility>

#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/asset_store/asset_type_models.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::storage {
namespace {

using catalog::AssetType;

Json optional_text_json(const SQLite::Column& column) {
  return column.isNull() ? Json(nullptr) : Json(column.getString());
}

// A JSON column; null or empty text gives `fallback`.
Json json_column(const SQLite::Statement& row, const char* name, Json fallback) {
  const SQLite::Column column = row.getColumn(name);
  if (column.isNull()) return fallback;
  const std::string text = column.getString();
  if (text.empty()) return fallback;
  // Only absent text falls back; malformed JSON throws from the parser, so damaged data is not
  // read as empty.
  return Json::parse(text);
}

// Tells the fields that have columns of their own in assets from those that belong in type_data.
bool is_common_field(const std::string& key) {
  const auto& common = catalog::data_asset_field_names();
  return std::find(common.begin(), common.end(), key) != common.end();
}

// Table fields of the table_assets row, which win over what type_data says.
bool merge_table_side_row(SQLite::Database& db, const std::string& id, Json& fields) {
  SQLite::Statement side(db, "SELECT * FROM table_assets WHERE asset_id = ?");
  side.bind(1, id);
  // False leaves `fields` as it was, which tells row_to_asset to rebuild the record without a side
  // row.
  if (!side.executeStep()) return false;
  fields["database"] = side.getColumn("database").getString();
  fields["schema_name"] = side.getColumn("schema_name").getString();
  const SQLite::Column row_count = side.getColumn("row_count");
  // NULL stays null, so an unknown count does not turn into 0.
  fields["row_count"] = row_count.isNull() ? Json(nullptr) : Json(row_count.getInt64());
  fields["table_type"] = side.getColumn("table_type").getString();
  fields["ddl"] = optional_text_json(side.getColumn("ddl"));
  // The side row has no column list. The record starts with an empty one, which also replaces any
  // list that type_data brought.
  fields["columns"] = Json::array();
  return true;
}

// The counterpart for columns, with the same meaning of the result. Flags stored as 0 or 1 become
// JSON booleans again.
bool merge_column_side_row(SQLite::Database& db, const std::string& id, Json& fields) {
  SQLite::Statement side(db, "SELECT * FROM column_assets WHERE asset_id = ?");
  side.bind(1, id);
  if (!side.executeStep()) return false;
  fields["table_fqn"] = side.getColumn("table_fqn").getString();
  fields["data_type"] = side.getColumn("data_type").getString();
  fields["is_nullable"] = side.getColumn("is_nullable").getInt64() != 0;
  fields["default_value"] = optional_text_json(side.getColumn("default_value"));
  fields["is_primary_key"] = side.getColumn("is_primary_key").getInt64() != 0;
  fields["is_foreign_key"] = side.getColumn("is_foreign_key").getInt64() != 0;
  fields["foreign_key_to"] = optional_text_json(side.getColumn("foreign_key_to"));
  return true;
}

// `over` written on top of `under`.
Json merged(Json under, const Json& over) {
  // Works on top-level keys only: {"a":1,"b":2} under {"b":3} gives {"a":1,"b":3}, and a nested
  // object is replaced whole, not merged.
  for (const auto& [key, value] : over.items()) under[key] = value;
  return under;
}

}  // namespace

// Takes the record's full JSON and drops the common fields, so a field added to a typed record's
// JSON reaches type_data with no change here. A record with common fields only gives an empty
// object.
Json AssetStore::extract_type_data(const catalog::DataAsset& asset) {
  const catalog::detail::DateTimeSeparator blank(' ');
  const Json fields = asset.to_json();
  Json out = Json::object();
  for (const auto& [key, value] : fields.items()) {
    if (!is_common_field(key)) out[key] = value;
  }
  return out;
}

// Prepares the values for both insert and update. The record's own updated_at is not used: the
// time of this call takes its place. An empty type_data becomes NULL, which row_to_asset reads
// back as an empty object.
AssetRowParams AssetStore::asset_to_row_params(const catalog::DataAsset& asset) const {
  const std::string updated_at = now_text();
  const Json type_data = extract_type_data(asset);
  return AssetRowParams{
      .id = asset.id,
      .fqn = asset.fqn,
      .name = asset.name,
      .type = std::string(catalog::to_string(asset.type)),
      .description = asset.description,
      .owner_id = asset.owner_id,
      .tags = json_dumps(Json(asset.tags)),
      .custom_properties = json_dumps(asset.custom_properties),
      .type_data = type_data.empty() ? std::nullopt : std::optional(json_dumps(type_data)),
      .created_at = timeutil::isoformat(asset.created_at),
      .updated_at = updated_at,
      .version = asset.version,
  };
}

// Gathers the stored values into one JSON object and lets the factory for the type build the
// record from it. The class depends on what is found: a side row first, then type_data, and with
// neither a plain DataAsset, except for databases.
AssetPtr AssetStore::row_to_asset(const SQLite::Statement& row, SQLite::Database& db) {
  const AssetType type = catalog::asset_type_from_string(row.getColumn("type").getString());
  const Json type_data = json_column(row, "type_data", Json::object());
  // The merges below go by key, which only an object has.
  if (!type_data.is_object()) throw InvalidValue("type_data is not a JSON object");
  Json base = Json::object();
  base["id"] = row.getColumn("id").getString();
  base["type"] = std::string(catalog::to_string(type));
  base["name"] = row.getColumn("name").getString();
  base["fqn"] = row.getColumn("fqn").getString();
  base["description"] = optional_text_json(row.getColumn("description"));
  base["owner_id"] = optional_text_json(row.getColumn("owner_id"));
  base["tags"] = json_column(row, "tags", Json::array());
  base["custom_properties"] = json_column(row, "custom_properties", Json::object());
  for (const char* time_column : {"created_at", "updated_at"}) {
    const std::string text = row.getColumn(time_column).getString();
    // Checked here so that the error can name the column; the text itself is passed on unchanged.
    if (!timeutil::parse_isoformat(text)) {
      throw InvalidValue(std::string("Invalid isoformat string in ") + time_column);
    }
    base[time_column] = text;
  }
  base["version"] = row.getColumn("version").getInt64();

  // A reference into `base`, which must therefore not change while the id is in use. The side rows
  // are merged into a separate object.
  const std::string& id = base["id"].get_ref<const std::string&>();
  const bool table_shaped =
      type == AssetType::TABLE || type == AssetType::VIEW || type == AssetType::MATERIALIZED_VIEW;
  // A view keeps its own fields from type_data; the side row decides the table fields.
  Json with_side_row = merged(type_data, base);
  // Three layers are in play: type_data at the bottom, the columns of assets over it and the side
  // row on top. If type_data says row_count 5 and the side row 9, the record gets 9. Tables and
  // views look only in table_assets, columns only in column_assets, and a missing side row falls
  // through to the cases below.
  if ((table_shaped && merge_table_side_row(db, id, with_side_row)) ||
      (type == AssetType::COLUMN && merge_column_side_row(db, id, with_side_row))) {
    return asset_type_model(type)(with_side_row);
  }
  if (!type_data.empty()) return reconstruct_from_type_data(type, base, type_data);
  // A database gets its own class even with no type_data; other types that reach this point
  // without any become plain DataAsset records that keep their type.
  if (type == AssetType::DATABASE) return asset_type_model(type)(base);
  return std::make_unique<catalog::DataAsset>(catalog::DataAsset::from_json(base));
}

// Builds a typed record from type_data and the common fields, which win where both have a key. A
// type without a factory gives a plain DataAsset from the common fields, and its type_data is not
// carried into the record.
AssetPtr AssetStore::reconstruct_from_type_data(AssetType asset_type, const Json& base_kwargs,
                                                const Json& type_data) {
  const AssetFactory factory = asset_type_model(asset_type);
  if (factory == nullptr) {
    return std::make_unique<catalog::DataAsset>(catalog::DataAsset::from_json(base_kwargs));
  }
  return factory(merged(type_data, base_kwargs));
}

}  // namespace ostrel::storage
