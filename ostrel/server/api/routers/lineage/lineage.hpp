#pragma once
// The stored lineage of catalogued assets: snapshots, the manifest by explicit hierarchy
// parameters and the lineage of one asset by its FQN, under "/api/v1/lineage". Every route asks
// for an authenticated, active caller and reads nothing else of it.
#include <functional>
#include <string>
#include <vector>

#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/api/routing/router.hpp"

namespace ostrel::server::api::routers::lineage {

// What the routes read of a registered data source.
struct DataSourceRecord {
  std::string id{};
  std::string database{};
};

// Every registered data source, most recently created first.
using DataSourceList = std::function<std::vector<DataSourceRecord>()>;

struct LineageRouteDependencies {
  CurrentUserCheck current_user;
  DataSourceList list_datasources;
};

// Prefix "/v1/lineage", tag "lineage": the three fixed paths before the FQN route, whose path
// takes any rest.
routing::Router router(LineageRouteDependencies dependencies);

}  // namespace ostrel::server::api::routers::lineage
