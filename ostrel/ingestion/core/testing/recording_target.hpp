/*
 * Keeps the stored records as JSON in one map behind one mutex, so a test can seed it, run a
 * harvest into it and read back a copy. A resync first drops the stale entries under a prefix,
 * then hands the new assets to the base class to store.
 */
#pragma once
// An asset target that keeps what it is given, keyed by FQN, for the ingestion tests.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "ostrel/ingestion/core/sinks/asset_target.hpp"

namespace ostrel::ingestion::core::testing {

class RecordingTarget : public AssetTarget {
 public:
  std::int64_t resync_assets_under_prefix(const std::string& prefix,
                                          const std::vector<catalog::DataAsset*>& assets,
                                          const UpsertFailure& on_failure) override {
    std::set<std::string> harvested;
    for (const catalog::DataAsset* asset : assets) harvested.insert(asset->fqn);
    {
      // This block ends the lock early: upsert_asset takes the same mutex, which is not recursive.
      std::lock_guard lock(mutex_);
      std::erase_if(assets_, [&](const auto& entry) {
        // This compares plain text: "db1" would also match "db10::main.t", while "db1::" does not.
        return entry.first.starts_with(prefix) && !harvested.contains(entry.first);
      });
    }
    return upsert_assets(assets, on_failure);
  }

  void upsert_asset(catalog::DataAsset& asset) override {
    std::lock_guard lock(mutex_);
    assets_[asset.fqn] = asset.to_json();
  }

  std::map<std::string, Json> assets() const {
    std::lock_guard lock(mutex_);
    return assets_;
  }

  void put(const std::string& fqn, Json record) {
    std::lock_guard lock(mutex_);
    assets_[fqn] = std::move(record);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Json> assets_;
};

}  // namespace ostrel::ingestion::core::testing
