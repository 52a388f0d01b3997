#pragma once
// Everything one harvest read from a data source, by kind of object.
#include <memory>
#include <string>
#include <vector>

#include "ostrel/catalog/models/models.hpp"

namespace ostrel::ingestion::core {

using AssetList = std::vector<std::shared_ptr<catalog::DataAsset>>;

struct Harvest {
  AssetList databases{};
  AssetList schemas{};
  AssetList tables{};
  AssetList columns{};
  AssetList views{};
  AssetList materialized_views{};
  AssetList procedures{};
  AssetList functions{};
  AssetList packages{};
  AssetList package_bodies{};
  AssetList triggers{};
  AssetList synonyms{};
  AssetList sequences{};
  AssetList indexes{};
  AssetList constraints{};
  AssetList partitions{};
  AssetList udts{};

  // Objects left out, each with why.
  std::vector<std::string> skipped{};

  // The 17 collections in their fixed order.
  std::vector<const AssetList*> collections() const;
  std::size_t total() const;
};

// The outcome of IngestionWorkflow::execute.
struct IngestionResult : Harvest {
  double duration_ms = 0.0;
  bool success = true;
  std::vector<std::string> warnings{};
  std::vector<std::string> errors{};
};

}  // namespace ostrel::ingestion::core
