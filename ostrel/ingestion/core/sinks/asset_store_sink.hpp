#pragma once
// The "asset_store" sink: a finished harvest replaces the data source's assets in the catalog.
#include <string>
#include <vector>

#include "ostrel/ingestion/core/harvest.hpp"
#include "ostrel/ingestion/core/sinks/asset_target.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::ingestion::core {

struct SinkOutcome {
  std::size_t written = 0;
  std::vector<std::string> errors{};  // one per asset that could not be saved
};

// With "clear_before_sync" true, the harvest replaces the assets under "<datasource_prefix>::"
// (so the prefix db1 never touches db10's assets): those it holds again are updated in place,
// keeping owner, grants and version count, and the others go. Without it every harvested asset
// is upserted. "db_path" is not opened: the catalog is the target's.
SinkOutcome write_to_asset_store(const Harvest& harvest, const Json& config, AssetTarget& target);

}  // namespace ostrel::ingestion::core
