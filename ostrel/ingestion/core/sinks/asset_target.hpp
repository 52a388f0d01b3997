#pragma once
// What the "asset_store" sink needs of the asset catalog. The server binds the process-wide asset
// store here when it starts; tests bind their own.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/catalog/models/core_assets.hpp"

namespace ostrel::ingestion::core {

class AssetTarget {
 public:
  virtual ~AssetTarget() = default;
  // Creates the asset, or replaces the one with the same FQN.
  virtual void upsert_asset(catalog::DataAsset& asset) = 0;
  using UpsertFailure = std::function<void(const catalog::DataAsset&, const std::exception&)>;
  // A new harvest of everything under `prefix`: upserts `assets` and removes the assets under
  // `prefix` that it no longer holds. What people added to a stored asset that is harvested
  // again (owner, grants, its count of versions) stays. Returns how many were saved.
  virtual std::int64_t resync_assets_under_prefix(const std::string& prefix,
                                                  const std::vector<catalog::DataAsset*>& assets,
                                                  const UpsertFailure& on_failure) = 0;
  // Upserts each asset, handing one that fails to `on_failure`; returns how many were saved.
  // A store writes them together; by default they go one by one.
  virtual std::int64_t upsert_assets(const std::vector<catalog::DataAsset*>& assets,
                                     const UpsertFailure& on_failure) {
    std::int64_t saved = 0;
    for (catalog::DataAsset* asset : assets) {
      try {
        upsert_asset(*asset);
        ++saved;
      } catch (const std::exception& error) {
        on_failure(*asset, error);
      }
    }
    return saved;
  }
};

using AssetTargetProvider = std::function<std::shared_ptr<AssetTarget>()>;

void set_asset_target_provider(AssetTargetProvider provider);
// Throws InternalError "Asset store not available" while nothing is bound.
std::shared_ptr<AssetTarget> current_asset_target();

}  // namespace ostrel::ingestion::core
