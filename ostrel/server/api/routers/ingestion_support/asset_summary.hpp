#pragma once
// The asset summaries a metadata snapshot is made of, the same for pipeline runs and manual
// snapshots.
#include <functional>
#include <vector>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers::ingestion_support {

inline constexpr std::int64_t SNAPSHOT_ASSET_LIMIT = 10000;

// {"fqn", "type", "name", "description", "owner_id", "tags", "updated_at", "version"}.
Json asset_summary(const catalog::DataAsset& asset);

// The most recently created assets of the catalog that `keep` accepts (all without it),
// summarised, newest first.
using AssetFilter = std::function<bool(const catalog::DataAsset&)>;
std::vector<Json> catalog_summaries(const AssetFilter& keep = {});

}  // namespace ostrel::server::api::routers::ingestion_support
