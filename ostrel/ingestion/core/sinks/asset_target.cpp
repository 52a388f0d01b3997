/*
 * Keeps one process-wide provider function behind a mutex; asking for the target calls whichever
 * provider is bound at that moment.
 */
#include "ostrel/ingestion/core/sinks/asset_target.hpp"

#include <mutex>
#include <utility>

#include "ostrel/util/errors.hpp"

namespace ostrel::ingestion::core {
namespace {

std::mutex& provider_mutex() {
  static std::mutex mutex;
  return mutex;
}

AssetTargetProvider& provider() {
  static AssetTargetProvider value;
  return value;
}

}  // namespace

void set_asset_target_provider(AssetTargetProvider next) {
  std::lock_guard lock(provider_mutex());
  provider() = std::move(next);
}

std::shared_ptr<AssetTarget> current_asset_target() {
  // Calling a copy after the lock is released lets a provider use these functions itself without
  // deadlocking.
  AssetTargetProvider copy;
  {
    std::lock_guard lock(provider_mutex());
    copy = provider();
  }
  if (!copy) throw InternalError("Asset store not available");
  return copy();
}

}  // namespace ostrel::ingestion::core
