#pragma once
// The stored lineage of catalogued assets: snapshots, the manifest by explicit hierarchy
// parameters and the lineage of one asset by its FQN, under "/api/v1/lineage". Every route asks
// for an authenticated, active caller and reads nothing else of it.
#include <httplib.h>

#include <functional>
#include <string>
#include <vector>

#include "ostrel/server/api/routers/route_support.hpp"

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

// The three fixed paths before the FQN route, whose path takes any rest.
void add_routes(httplib::Server& server, LineageRouteDependencies dependencies);

}  // namespace ostrel::server::api::routers::lineage
