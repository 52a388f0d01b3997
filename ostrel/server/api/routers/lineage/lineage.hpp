#pragma once
// The stored lineage of catalogued assets: snapshots, the manifest by explicit hierarchy
// parameters and the lineage of one asset by its FQN, under "/api/v1/lineage". Every route asks
// for an authenticated, active caller and reads nothing else of it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/catalog/models/asset_type.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routers::lineage {

// What the routes read of a registered data source.
struct DataSourceRecord {
  std::string id{};
  std::string database{};
  // The name its harvested assets carry before "::".
  std::string asset_prefix{};
};

// Every registered data source, most recently created first.
using DataSourceList = std::function<std::vector<DataSourceRecord>()>;

// The kind of the asset the catalogue holds under an fqn, if it holds one.
using CatalogAssetType = std::function<std::optional<catalog::AssetType>(const std::string& fqn)>;

struct LineageRouteDependencies {
  CurrentUserCheck current_user;
  DataSourceList list_datasources;
  // Without it, an fqn asked for without an asset type is read as a name only.
  CatalogAssetType catalog_asset_type{};
};

// Prefix "/v1/lineage", tag "lineage": the three fixed paths before the FQN route, whose path
// takes any rest.
routing::Router router(LineageRouteDependencies dependencies);

}  // namespace ostrel::server::api::routers::lineage
