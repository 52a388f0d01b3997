// The reply record of an asset by its kind: tables (views included) and columns add their own
// fields to the ten every asset has.
#include "ostrel/server/api/routers/auth/auth.hpp"
#include "ostrel/server/api/schemas/assets.hpp"

namespace ostrel::server::api::routers::auth {
namespace {

// A template, so one body fills each of the three record types by member name; a field common to
// all assets needs adding only here.
template <class Out>
void fill_base(Out& out, const catalog::DataAsset& asset) {
  out.id = asset.id;
  out.fqn = asset.fqn;
  out.name = asset.name;
  out.type = asset.type;
  out.description = asset.description;
  out.owner_id = asset.owner_id;
  out.tags = asset.tags;
  out.created_at = timeutil::isoformat(asset.created_at);
  out.updated_at = timeutil::isoformat(asset.updated_at);
  out.version = asset.version;
}

}  // namespace

// The object's runtime class picks the record, not its `type` field; an asset that is neither
// table nor column gets the common fields alone. AssetReadRule::may_list prunes this same record,
// so a text field added here can keep an asset off a listing when it names a hidden one, as a
// view's `ddl` does.
Json asset_to_out(const catalog::DataAsset& asset) {
  if (const auto* table = dynamic_cast<const catalog::TableAsset*>(&asset)) {
    schemas::TableAssetOut out;
    fill_base(out, asset);
    out.database = table->database;
    out.schema_name = table->schema_name;
    out.row_count = table->row_count;
    out.table_type = table->table_type;
    out.ddl = table->ddl;
    return out.to_json();
  }
  if (const auto* column = dynamic_cast<const catalog::ColumnAsset*>(&asset)) {
    schemas::ColumnAssetOut out;
    fill_base(out, asset);
    out.table_fqn = column->table_fqn;
    out.data_type = column->data_type;
    out.is_nullable = column->is_nullable;
    out.default_value = column->default_value;
    out.is_primary_key = column->is_primary_key;
    out.is_foreign_key = column->is_foreign_key;
    out.foreign_key_to = column->foreign_key_to;
    return out.to_json();
  }
  schemas::AssetOut out;
  fill_base(out, asset);
  return out.to_json();
}

}  // namespace ostrel::server::api::routers::auth
