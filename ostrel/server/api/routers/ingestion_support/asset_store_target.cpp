/*
 * Lets the ingestion core write harvested assets into the process-wide asset store through its
 * AssetTarget interface. Binding registers a factory, and each call of it makes a new target. The
 * target holds no state: its methods look the stores up on every call.
 */
#include "ostrel/server/api/routers/ingestion_support/asset_store_target.hpp"

#include <memory>
#include <stdexcept>

#include "ostrel/ingestion/core/sinks/asset_target.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace ostrel::server::api::routers::ingestion_support {
namespace {

class AssetStoreTarget : public ingestion::core::AssetTarget {
 public:
  void upsert_asset(catalog::DataAsset& asset) override {
    // The store reports a failing asset through the callback. A caller with a single asset passes
    // no callback of its own, so the failure is thrown instead; only its message survives, as a
    // std::runtime_error.
    storage::get_asset_store().upsert_assets(
        {&asset},
        [](const catalog::DataAsset&, const std::exception& error) {
          throw std::runtime_error(error.what());
        },
        {.keep_curated_values = true});
  }
  // A harvest keeps what users curated on a stored asset.
  std::int64_t upsert_assets(const std::vector<catalog::DataAsset*>& assets,
                             const UpsertFailure& on_failure) override {
    return storage::get_asset_store().upsert_assets(assets, on_failure,
                                                    {.keep_curated_values = true});
  }
  // The ids are read anew for each resync, so an asset registered since the last harvest is
  // protected too.
  std::int64_t resync_assets_under_prefix(const std::string& prefix,
                                          const std::vector<catalog::DataAsset*>& assets,
                                          const UpsertFailure& on_failure) override {
    // What people registered under the source's name stays, though no harvest has it.
    return storage::get_asset_store().resync_assets_under_prefix(
        prefix, assets, on_failure, storage::get_user_store().created_asset_ids());
  }
};

}  // namespace

void bind_asset_store_target() {
  ingestion::core::set_asset_target_provider([] { return std::make_shared<AssetStoreTarget>(); });
}

}  // namespace ostrel::server::api::routers::ingestion_support
