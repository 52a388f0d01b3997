/*
 * Converts asset replies and the ownership and permission requests between JSON and typed records.
 * The table and column records extend the plain asset: reading goes through one shared helper for
 * the common fields before their own, and writing starts from the base record's JSON and adds to
 * it. A field added to the plain asset therefore has to be put in both the helper and
 * AssetOut::to_json, and it then appears in all three replies.
 */
#include "ostrel/server/api/schemas/assets.hpp"

#include "ostrel/server/api/schemas/wire_json.hpp"

namespace ostrel::server::api::schemas {
namespace {

// Takes the base record by reference, so a table or column record can be passed and has its
// inherited part filled. It does not call finish; the caller does so after reading its own fields,
// so failures from both groups can be reported together.
void read_asset_fields(FieldReader& reader, AssetOut& out) {
  reader.text("id", out.id, REQUIRED);
  reader.text("fqn", out.fqn, REQUIRED);
  reader.text("name", out.name, REQUIRED);
  reader.enumeration("type", out.type, REQUIRED);
  reader.text("description", out.description);
  reader.text("owner_id", out.owner_id);
  reader.text_list("tags", out.tags);
  reader.text("created_at", out.created_at, REQUIRED);
  reader.text("updated_at", out.updated_at, REQUIRED);
  reader.integer("version", out.version, REQUIRED);
}

}  // namespace

AssetOut AssetOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("AssetOut", input);
  AssetOut out;
  read_asset_fields(reader, out);
  reader.finish();
  return out;
}

Json AssetOut::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["fqn"] = fqn;
  out["name"] = name;
  out["type"] = catalog::to_string(type);
  // Written whether or not a value is set, so a client finds the same keys on every asset.
  out["description"] = optional_json(description);
  out["owner_id"] = optional_json(owner_id);
  out["tags"] = tags;
  out["created_at"] = created_at;
  out["updated_at"] = updated_at;
  out["version"] = version;
  return out;
}

TableAssetOut TableAssetOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("TableAssetOut", input);
  TableAssetOut out;
  read_asset_fields(reader, out);
  reader.text("database", out.database, REQUIRED);
  reader.text("schema_name", out.schema_name, REQUIRED);
  reader.integer("row_count", out.row_count);
  reader.text("table_type", out.table_type);
  reader.text("ddl", out.ddl);
  reader.finish();
  return out;
}

Json TableAssetOut::to_json() const {
  // The qualified call picks the base version; a plain to_json() here would call itself without
  // end. Starting from its result also puts the shared keys ahead of the table's own.
  Json out = AssetOut::to_json();
  out["database"] = database;
  out["schema_name"] = schema_name;
  out["row_count"] = optional_json(row_count);
  out["table_type"] = table_type;
  out["ddl"] = optional_json(ddl);
  return out;
}

ColumnAssetOut ColumnAssetOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("ColumnAssetOut", input);
  ColumnAssetOut out;
  read_asset_fields(reader, out);
  reader.text("table_fqn", out.table_fqn, REQUIRED);
  reader.text("data_type", out.data_type, REQUIRED);
  reader.boolean("is_nullable", out.is_nullable);
  reader.text("default_value", out.default_value);
  reader.boolean("is_primary_key", out.is_primary_key);
  reader.boolean("is_foreign_key", out.is_foreign_key);
  reader.text("foreign_key_to", out.foreign_key_to);
  reader.finish();
  return out;
}

Json ColumnAssetOut::to_json() const {
  Json out = AssetOut::to_json();
  out["table_fqn"] = table_fqn;
  out["data_type"] = data_type;
  out["is_nullable"] = is_nullable;
  out["default_value"] = optional_json(default_value);
  out["is_primary_key"] = is_primary_key;
  out["is_foreign_key"] = is_foreign_key;
  out["foreign_key_to"] = optional_json(foreign_key_to);
  return out;
}

SetAssetOwnerRequest SetAssetOwnerRequest::from_json(const Json& input) {
  FieldReader reader = wire_reader("SetAssetOwnerRequest", input);
  SetAssetOwnerRequest out;
  reader.text("owner_id", out.owner_id, REQUIRED);
  reader.finish();
  return out;
}

// Json::object fixes the kind outright; a bare brace list would leave the library to work out
// whether an array or an object is meant.
Json SetAssetOwnerRequest::to_json() const { return Json::object({{"owner_id", owner_id}}); }

TransferOwnershipRequest TransferOwnershipRequest::from_json(const Json& input) {
  FieldReader reader = wire_reader("TransferOwnershipRequest", input);
  TransferOwnershipRequest out;
  reader.text("new_owner_id", out.new_owner_id, REQUIRED);
  reader.finish();
  return out;
}

Json TransferOwnershipRequest::to_json() const {
  return Json::object({{"new_owner_id", new_owner_id}});
}

SetAssetPermissionRequest SetAssetPermissionRequest::from_json(const Json& input) {
  FieldReader reader = wire_reader("SetAssetPermissionRequest", input);
  SetAssetPermissionRequest out;
  // The list must be given, while is_deny may be left out and then keeps the struct's default.
  reader.enumeration_list("permissions", out.permissions, REQUIRED);
  reader.boolean("is_deny", out.is_deny);
  reader.finish();
  return out;
}

Json SetAssetPermissionRequest::to_json() const {
  Json out = Json::object();
  out["permissions"] = enums_json(permissions);
  out["is_deny"] = is_deny;
  return out;
}

}  // namespace ostrel::server::api::schemas
