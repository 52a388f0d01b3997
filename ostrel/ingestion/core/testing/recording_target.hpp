#pragma once
// An asset target that keeps what it is given, keyed by FQN, for the ingestion tests.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ostrel/ingestion/core/sinks/asset_target.hpp"

namespace ostrel::ingestion::core::testing {

class RecordingTarget : public AssetTarget {
 public:
  std::int64_t delete_assets_by_fqn_prefix(const std::string& prefix) override {
    std::lock_guard lock(mutex_);
    std::int64_t removed = 0;
    for (auto it = assets_.begin(); it != assets_.end();) {
      if (it->first.starts_with(prefix)) {
        it = assets_.erase(it);
        ++removed;
      } else {
        ++it;
      }
    }
    return removed;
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
