#include "ostrel/ingestion/core/sinks/asset_store_sink.hpp"

#include <exception>
#include <vector>

namespace ostrel::ingestion::core {
namespace {

std::string text_setting(const Json& config, const char* key) {
  auto found = config.find(key);
  return found != config.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool flag_setting(const Json& config, const char* key) {
  auto found = config.find(key);
  return found != config.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

SinkOutcome write_to_asset_store(const Harvest& harvest, const Json& config, AssetTarget& target) {
  const std::string prefix = text_setting(config, "datasource_prefix");
  SinkOutcome outcome;
  std::vector<catalog::DataAsset*> assets;
  for (const AssetList* list : harvest.collections()) {
    for (const auto& asset : *list) assets.push_back(asset.get());
  }
  auto on_failure = [&outcome](const catalog::DataAsset& asset, const std::exception& error) {
    outcome.errors.push_back("Failed to save " + asset.fqn + ": " + error.what());
  };
  // Replacing the source's assets must not drop what people added to them, so the stored ones
  // are updated in place and only those the source no longer has go.
  const bool replace = flag_setting(config, "clear_before_sync") && !prefix.empty();
  outcome.written = static_cast<std::size_t>(
      replace ? target.resync_assets_under_prefix(prefix + "::", assets, on_failure)
              : target.upsert_assets(assets, on_failure));
  return outcome;
}

}  // namespace ostrel::ingestion::core
