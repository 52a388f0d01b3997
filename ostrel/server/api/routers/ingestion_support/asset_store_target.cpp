#include "ostrel/server/api/routers/ingestion_support/asset_store_target.hpp"

#include <memory>

#include "ostrel/ingestion/core/sinks/asset_target.hpp"
#include "ostrel/server/storage/asset_store/asset_store.hpp"

namespace ostrel::server::api::routers::ingestion_support {
namespace {

class AssetStoreTarget : public ingestion::core::AssetTarget {
 public:
  std::int64_t delete_assets_by_fqn_prefix(const std::string& prefix) override {
    return storage::get_asset_store().delete_assets_by_fqn_prefix(prefix);
  }
  void upsert_asset(catalog::DataAsset& asset) override {
    storage::get_asset_store().upsert_asset(asset);
  }
  std::int64_t upsert_assets(const std::vector<catalog::DataAsset*>& assets,
                             const UpsertFailure& on_failure) override {
    return storage::get_asset_store().upsert_assets(assets, on_failure);
  }
};

}  // namespace

void bind_asset_store_target() {
  ingestion::core::set_asset_target_provider([] { return std::make_shared<AssetStoreTarget>(); });
}

}  // namespace ostrel::server::api::routers::ingestion_support
