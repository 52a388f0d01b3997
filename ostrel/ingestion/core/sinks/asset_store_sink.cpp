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
  if (flag_setting(config, "clear_before_sync") && !prefix.empty()) {
    target.delete_assets_by_fqn_prefix(prefix + "::");
  }
  SinkOutcome outcome;
  std::vector<catalog::DataAsset*> assets;
  for (const AssetList* list : harvest.collections()) {
    for (const auto& asset : *list) assets.push_back(asset.get());
  }
  outcome.written = static_cast<std::size_t>(target.upsert_assets(
      assets, [&outcome](const catalog::DataAsset& asset, const std::exception& error) {
        outcome.errors.push_back("Failed to save " + asset.fqn + ": " + error.what());
      }));
  return outcome;
}

}  // namespace ostrel::ingestion::core
