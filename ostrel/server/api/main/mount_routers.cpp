/*
 * Fills the caller's route table with the API's routers in one fixed sequence. The package's own
 * modules go in first through include_package_routers, which is given the table alone; after them
 * each further router is added under API_PREFIX. The lineage router is the one built from an
 * argument: a helper in the unnamed namespace gathers the functions it takes from the auth and
 * ingestion support code. Nothing is kept here between calls; what is mounted goes into the table
 * passed in.
 */
#include "ostrel/server/api/main/mount_routers.hpp"

#include "ostrel/server/api/routers/activity/activity.hpp"
#include "ostrel/server/api/routers/auth/auth.hpp"
#include "ostrel/server/api/routers/dashboard/dashboard.hpp"
#include "ostrel/server/api/routers/data_quality/data_quality.hpp"
#include "ostrel/server/api/routers/datasources/datasources.hpp"
#include "ostrel/server/api/routers/feeds/feeds.hpp"
#include "ostrel/server/api/routers/glossary/glossary.hpp"
#include "ostrel/server/api/routers/ingestion_support/lineage_sources.hpp"
#include "ostrel/server/api/routers/insights/insights.hpp"
#include "ostrel/server/api/routers/lineage/lineage.hpp"
#include "ostrel/server/api/routers/metadata/metadata.hpp"
#include "ostrel/server/api/routers/pipelines/pipelines.hpp"
#include "ostrel/server/api/routers/policies/policies.hpp"
#include "ostrel/server/api/routers/routers.hpp"
#include "ostrel/server/api/routers/snapshots/snapshots.hpp"
#include "ostrel/server/api/routers/tasks/tasks.hpp"
#include "ostrel/server/api/routers/teams/teams.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"

namespace ostrel::server::api::main {
namespace {

// Keeps the wiring to other packages here, so that the lineage router gets it as an argument.
// registered_datasources() and catalogued_asset_type() are called once per mount and their results
// stored; the lambda runs when current_user is called, and drops what get_current_active_user
// returns.
routers::lineage::LineageRouteDependencies lineage_dependencies() {
  return {
      .current_user = [](const httplib::Request& req) { auth::core::get_current_active_user(req); },
      .list_datasources = routers::ingestion_support::registered_datasources(),
      .catalog_asset_type = routers::ingestion_support::catalogued_asset_type()};
}

}  // namespace

void mount_routers(routing::RouteTable& table) {
  using routers::API_PREFIX;
  // 1 analyze, 2 dialects, 3 projects: the package's own modules.
  routers::include_package_routers(table);
  // The numbers at the line ends count on from the three package modules, so a router put in
  // between shifts those after it.
  table.include_router(routers::auth::router(), API_PREFIX);                           // 4
  table.include_router(routers::datasources::router(), API_PREFIX);                    // 5
  table.include_router(routers::metadata::router(), API_PREFIX);                       // 6
  table.include_router(routers::pipelines::router(), API_PREFIX);                      // 7
  table.include_router(routers::glossary::router(), API_PREFIX);                       // 8
  table.include_router(routers::dashboard::router(), API_PREFIX);                      // 9
  table.include_router(routers::teams::router(), API_PREFIX);                          // 10
  table.include_router(routers::snapshots::router(), API_PREFIX);                      // 11
  table.include_router(routers::lineage::router(lineage_dependencies()), API_PREFIX);  // 12
  table.include_router(routers::activity::router(), API_PREFIX);                       // 13
  table.include_router(routers::tasks::router(), API_PREFIX);                          // 14
  table.include_router(routers::insights::router(), API_PREFIX);                       // 15
  table.include_router(routers::feeds::router(), API_PREFIX);                          // 16
  table.include_router(routers::policies::router(), API_PREFIX);                       // 17
  table.include_router(routers::data_quality::router(), API_PREFIX);                   // 18
}

}  // namespace ostrel::server::api::main
