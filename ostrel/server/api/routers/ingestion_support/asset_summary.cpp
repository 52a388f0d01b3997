/*
 * Turns stored assets into JSON records by walking one bounded listing of the store, filtering it
 * and converting what remains.
 */
#include "ostrel/server/api/routers/ingestion_support/asset_summary.hpp"

#include "ostrel/storage/asset_store/asset_store.hpp"

namespace ostrel::server::api::routers::ingestion_support {

Json asset_summary(const catalog::DataAsset& asset) {
  Json out = Json::object();
  out["fqn"] = asset.fqn;
  out["type"] = lineage::to_string(asset.type);
  out["name"] = asset.name;
  // A missing value becomes null and its key stays, so every record has the same keys.
  out["description"] = asset.description ? Json(*asset.description) : Json(nullptr);
  out["owner_id"] = asset.owner_id ? Json(*asset.owner_id) : Json(nullptr);
  out["tags"] = asset.tags;
  out["updated_at"] = timeutil::isoformat(asset.updated_at);
  out["version"] = asset.version;
  return out;
}

std::vector<Json> catalog_summaries(const AssetFilter& keep) {
  std::vector<Json> out;
  // The limit applies before the filter: at most 10000 assets are looked at, however few of them
  // are kept.
  for (const storage::AssetPtr& asset :
       storage::get_asset_store().list_assets({.limit = SNAPSHOT_ASSET_LIMIT})) {
    // An empty std::function tests false, which keeps every asset and avoids calling it.
    if (!keep || keep(*asset)) out.push_back(asset_summary(*asset));
  }
  return out;
}

}  // namespace ostrel::server::api::routers::ingestion_support
