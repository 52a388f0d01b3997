#include "ostrel/server/api/main/mount_routers.hpp"

#include "ostrel/server/api/routers/lineage/lineage.hpp"
#include "ostrel/server/api/routers/routers.hpp"

namespace ostrel::server::api::main {
namespace {

// Until the token dependency is mounted, routes that need a caller admit nobody.
void refuse_every_caller(const httplib::Request&) {
  throw routing::HttpError(401, "Not authenticated", {{"WWW-Authenticate", "Bearer"}});
}

}  // namespace

void mount_routers(routing::RouteTable& table) {
  using routers::API_PREFIX;
  // 1 analyze, 2 dialects, 3 projects: the package's own modules.
  routers::include_package_routers(table);
  // 4 auth, 5 datasources, 6 metadata, 7 pipelines.
  // 8 glossary, 9 dashboard.
  // 10 teams, 11 snapshots.
  table.include_router(
      routers::lineage::router(
          {.current_user = refuse_every_caller,
           .list_datasources = [] { return std::vector<routers::lineage::DataSourceRecord>{}; }}),
      API_PREFIX);  // 12
  // 13 activity, 14 tasks, 15 insights, 16 feeds, 17 policies, 18 data quality.
}

}  // namespace ostrel::server::api::main
