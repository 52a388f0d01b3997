/*
 * Answers the stats request by gathering counts and short lists from the asset, data source,
 * pipeline, user and team stores into one JSON object. The handler admits the caller first and
 * builds one read rule from the result; the asset totals and the recent assets both go through
 * that rule, so they agree on what is visible. Figures for the other stores are not filtered by
 * caller here. The code keeps no state of its own between requests, and router() is the way in to
 * the handler.
 */
#include "ostrel/server/api/routers/dashboard/dashboard.hpp"

#include <algorithm>

#include "ostrel/server/api/routers/auth/asset_read_rule.hpp"
#include "ostrel/server/api/routers/governance/governance_support.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/pipeline_store/pipeline_store.hpp"
#include "ostrel/storage/team_store/team_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace ostrel::server::api::routers::dashboard {
namespace {

using catalog::AssetType;

// The lists behind the totals are capped: the figures count within the newest 1000.
constexpr std::int64_t LIST_CAP = 1000;

Json recent_asset_entry(const catalog::DataAsset& asset) {
  Json out = Json::object();
  out["id"] = asset.id;
  out["fqn"] = asset.fqn;
  out["name"] = asset.name;
  out["type"] = catalog::to_string(asset.type);
  // A missing description is sent as an explicit null, so the key is present in the entry either
  // way.
  out["description"] = asset.description ? Json(*asset.description) : Json(nullptr);
  out["updated_at"] = timeutil::isoformat(asset.updated_at);
  return out;
}

// No password or user name: the entry is what the dashboard shows.
Json datasource_entry(const catalog::DataSource& source) {
  Json out = Json::object();
  out["id"] = source.id;
  out["name"] = source.name;
  out["type"] = catalog::to_string(source.type);
  out["host"] = source.host;
  out["port"] = source.port;
  out["database"] = source.database;
  out["status"] = catalog::to_string(source.status);
  out["last_connected_at"] = source.last_connected_at
                                 ? Json(timeutil::isoformat(*source.last_connected_at))
                                 : Json(nullptr);
  return out;
}

// The totals count what the caller's own lists show: a caller with hidden assets has them
// counted one by one.
void add_asset_totals(Json& stats, const storage::AssetStore& assets,
                      const auth::AssetReadRule& read_rule) {
  // An empty type means no filter, so totalAssets takes in kinds that have no total of their own.
  // In the loop below a materialized view adds to totalAssets alone, and the five other totals
  // need not add up to it.
  const std::vector<std::pair<const char*, std::optional<AssetType>>> totals = {
      {"totalAssets", std::nullopt},       {"totalTables", AssetType::TABLE},
      {"totalViews", AssetType::VIEW},     {"totalColumns", AssetType::COLUMN},
      {"totalSchemas", AssetType::SCHEMA}, {"totalDatabases", AssetType::DATABASE}};
  // With nothing hidden the store's own counts are right, and no asset has to be loaded.
  if (read_rule.hides_nothing()) {
    for (const auto& [key, type] : totals) stats[key] = assets.get_asset_count(type);
    return;
  }
  // The loop reads a total back as an integer before adding to it, which would throw on a missing
  // value. Starting at zero also keeps the key for a kind with no visible asset.
  for (const auto& [key, type] : totals) stats[key] = 0;
  for (const storage::AssetPtr& asset : assets.list_assets({.limit = -1})) {
    if (!read_rule.may_list(*asset)) continue;
    // One visible table raises two totals by one: totalAssets through the empty type and
    // totalTables through the match.
    for (const auto& [key, type] : totals) {
      if (!type || *type == asset->type) stats[key] = stats[key].get<std::int64_t>() + 1;
    }
  }
}

// A pipeline without a status is compared as the empty string, so it matches neither status asked
// for below.
std::int64_t count_status(const std::vector<Json>& pipelines, std::string_view status) {
  return std::count_if(pipelines.begin(), pipelines.end(), [status](const Json& pipeline) {
    return pipeline.value("status", std::string()) == status;
  });
}

void get_dashboard_stats(const httplib::Request& req, httplib::Response& res) {
  const auto caller = governance::admit(req);
  storage::AssetStore& assets = storage::get_asset_store();
  storage::DataSourceStore& sources = storage::get_datasource_store();
  storage::PipelineStore& pipeline_store = storage::get_pipeline_store();
  storage::UserStore& users = storage::get_user_store();

  const auth::AssetReadRule read_rule(assets, caller);
  Json stats = Json::object();
  add_asset_totals(stats, assets, read_rule);

  // The list is kept because the newest sources are taken from it further down. With 1200
  // registered sources, totalDatasources says 1000 and onlineDatasources counts within those 1000.
  const auto datasources = sources.list_datasources({.limit = LIST_CAP});
  stats["totalDatasources"] = datasources.size();
  stats["onlineDatasources"] = std::count_if(
      datasources.begin(), datasources.end(),
      [](const catalog::DataSource& s) { return s.status == catalog::DataSourceStatus::ONLINE; });
  const auto pipelines = pipeline_store.list_pipelines({.limit = LIST_CAP});
  stats["totalPipelines"] = pipelines.size();
  // A pipeline in some other state adds to totalPipelines alone, so the two status counts need not
  // sum to it.
  stats["runningPipelines"] = count_status(pipelines, "running");
  stats["succeededPipelines"] = count_status(pipelines, "succeeded");
  const auto all_users = users.list_users({.limit = LIST_CAP});
  stats["totalTeams"] = storage::get_team_store().list_teams({.limit = LIST_CAP}).size();
  stats["totalUsers"] = all_users.size();

  constexpr std::size_t RECENT = 5;
  Json recent_assets = Json::array();
  // Five rows are enough when nothing is hidden. Otherwise up to 1000 are read to find five
  // visible ones, and the list may come out shorter if fewer turn up.
  const std::int64_t scan = read_rule.hides_nothing() ? RECENT : LIST_CAP;
  for (const auto& asset : assets.list_assets({.skip = 0, .limit = scan})) {
    if (recent_assets.size() == RECENT) break;
    if (read_rule.may_list(*asset)) recent_assets.push_back(recent_asset_entry(*asset));
  }
  stats["recentAssets"] = recent_assets;
  stats["recentPipelines"] = Json(pipeline_store.list_pipelines({.limit = 3}));
  Json newest_sources = Json::array();
  // Takes the head of the list read for the totals, so no second query is made; the size test
  // covers fewer than five sources.
  for (std::size_t i = 0; i < datasources.size() && i < 5; ++i) {
    newest_sources.push_back(datasource_entry(datasources[i]));
  }
  stats["datasources"] = newest_sources;
  governance::reply(res, "Success", stats);
}

}  // namespace

routing::Router router() {
  routing::Router out("/v1/dashboard", "dashboard");
  out.get("/stats", get_dashboard_stats,
          {.name = "get_dashboard_stats", .description = "Get aggregated dashboard statistics."});
  return out;
}

}  // namespace ostrel::server::api::routers::dashboard
