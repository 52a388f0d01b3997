#pragma once
// What the "asset_store" sink needs of the asset catalog. The server binds the process-wide asset
// store here when it starts; tests bind their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ostrel/catalog/models/core_assets.hpp"

namespace ostrel::ingestion::core {

class AssetTarget {
 public:
  virtual ~AssetTarget() = default;
  // Removes every asset whose FQN starts with `prefix`; returns how many went.
  virtual std::int64_t delete_assets_by_fqn_prefix(const std::string& prefix) = 0;
  // Creates the asset, or replaces the one with the same FQN.
  virtual void upsert_asset(catalog::DataAsset& asset) = 0;
};

using AssetTargetProvider = std::function<std::shared_ptr<AssetTarget>()>;

void set_asset_target_provider(AssetTargetProvider provider);
// Throws RuntimeError "Asset store not available" while nothing is bound.
std::shared_ptr<AssetTarget> current_asset_target();

}  // namespace ostrel::ingestion::core
