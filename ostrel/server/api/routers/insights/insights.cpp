/*
 * Three GET handlers compute their figures from the stores on each request and keep nothing in
 * between. Each admits the caller first and ends in governance::reply. The two ranking handlers
 * share one pattern: read the limit, build a JSON entry per item, sort the entries stably in
 * descending order and cut the list to the limit. The overview handler adds counts, recent
 * snapshots and the result of get_quality_trend, which other code can also call with its own asset
 * store.
 */
#include "ostrel/server/api/routers/insights/insights.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "ostrel/server/api/routers/governance/governance_support.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/storage/policy_store/policy_store.hpp"
#include "ostrel/storage/snapshot_store/snapshot_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"

namespace ostrel::server::api::routers::insights {
namespace {

using catalog::AssetType;

// Each name is both the key read from a check result and the key written to the reply; its
// position is the index into the collected values.
constexpr std::array<const char*, 5> DIMENSIONS{"completeness", "freshness_hours", "uniqueness",
                                                "accuracy", "validity"};

bool is_table_like(AssetType type) {
  return type == AssetType::TABLE || type == AssetType::VIEW ||
         type == AssetType::MATERIALIZED_VIEW;
}

void get_insights_overview(const httplib::Request& req, httplib::Response& res) {
  // The return value is not used and res is not passed, so a refusal has to leave by an exception.
  // It therefore comes before any store is read.
  governance::admit(req);
  storage::AssetStore& assets = storage::get_asset_store();
  storage::SnapshotStore& snapshots = storage::get_snapshot_store();
  // Materialised views get no count of their own below, so the five figures need not add up to the
  // total.
  const std::int64_t total = assets.get_asset_count();
  const std::int64_t tables = assets.get_asset_count(AssetType::TABLE);
  const std::int64_t views = assets.get_asset_count(AssetType::VIEW);
  const std::int64_t columns = assets.get_asset_count(AssetType::COLUMN);
  const std::int64_t schemas = assets.get_asset_count(AssetType::SCHEMA);
  const std::int64_t databases = assets.get_asset_count(AssetType::DATABASE);
  // Ten are fetched but at most five are listed: with 12 stored snapshots, recent_snapshots is 10
  // and the snapshots array has 5 items.
  const auto recent = snapshots.list_snapshots({.limit = 10});

  Json overview = Json::object();
  overview["total_assets"] = total;
  overview["tables"] = tables;
  overview["views"] = views;
  overview["columns"] = columns;
  overview["schemas"] = schemas;
  overview["databases"] = databases;
  overview["type_distribution"] = {{"table", tables},
                                   {"view", views},
                                   {"column", columns},
                                   {"schema", schemas},
                                   {"database", databases}};
  overview["recent_snapshots"] = recent.size();
  Json items = Json::array();
  for (std::size_t i = 0; i < recent.size() && i < 5; ++i) {
    const Json& snapshot = recent[i];
    Json item = Json::object();
    // at() throws on a missing key, so these four fields are required of every listed snapshot,
    // while a missing assetCount becomes 0.
    item["id"] = snapshot.at("id");
    item["version"] = snapshot.at("version");
    item["summary"] = snapshot.at("summary");
    item["created_at"] = snapshot.at("createdAt");
    item["asset_count"] = snapshot.value("assetCount", Json(0));
    items.push_back(item);
  }
  overview["snapshots"] = items;
  overview["quality_trend"] = get_quality_trend(assets);
  governance::reply(res, "Success", overview);
}

Json popular_entry(const catalog::DataAsset& asset, std::size_t column_count) {
  Json out = Json::object();
  out["fqn"] = asset.fqn;
  out["name"] = asset.name;
  out["type"] = catalog::to_string(asset.type);
  out["version"] = asset.version;
  out["column_count"] = column_count;
  out["description"] = asset.description.value_or("");
  out["tags"] = asset.tags;
  out["updated_at"] = timeutil::isoformat(asset.updated_at);
  return out;
}

int read_limit(const httplib::Request& req) {
  QueryReader query(req);
  const int limit = query.page_limit(10);
  query.finish();
  return limit;
}

void get_popular_assets(const httplib::Request& req, httplib::Response& res) {
  governance::admit(req);
  const int limit = read_limit(req);
  storage::AssetStore& assets = storage::get_asset_store();
  std::vector<Json> entries;
  // The type filter runs after the cut to 200 assets. If 150 of them are columns, at most 50 can
  // be ranked, and a table beyond the 200 does not appear however high its version is.
  for (const auto& asset : assets.list_assets({.skip = 0, .limit = 200})) {
    if (!is_table_like(asset->type)) continue;
    // The columns are looked up once per table or view, before the limit applies, so a small limit
    // does not make the request cheaper.
    entries.push_back(popular_entry(*asset, assets.get_columns_for_table(asset->fqn).size()));
  }
  // Version decides first and the column count breaks ties: version 3 with 2 columns comes before
  // version 2 with 40. Entries equal in both keep the order of the store's list.
  std::stable_sort(entries.begin(), entries.end(), [](const Json& a, const Json& b) {
    const auto key = [](const Json& entry) {
      // Reading a const Json with [] needs the key to exist; popular_entry sets both.
      return std::pair{entry["version"].get<std::int64_t>(),
                       entry["column_count"].get<std::int64_t>()};
    };
    return key(a) > key(b);
  });
  governance::reply(res, "Success", Json(governance::python_prefix(std::move(entries), limit)));
}

void get_active_users(const httplib::Request& req, httplib::Response& res) {
  governance::admit(req);
  const int limit = read_limit(req);
  storage::UserStore& users = storage::get_user_store();
  storage::AssetStore& assets = storage::get_asset_store();
  const auto accounts = users.list_users();
  std::map<std::string, std::int64_t> owned;
  // Only the first 500 assets are counted, so assets_owned can be lower than what a user really
  // owns. Assets with no owner or an empty owner id count for nobody.
  for (const auto& asset : assets.list_assets({.skip = 0, .limit = 500})) {
    if (asset->owner_id && !asset->owner_id->empty()) ++owned[*asset->owner_id];
  }
  std::vector<Json> entries;
  for (const catalog::User& user : accounts) {
    Json entry = Json::object();
    entry["id"] = user.id;
    entry["username"] = user.username;
    entry["email"] = user.email;
    entry["role"] = catalog::to_string(user.role);
    entry["status"] = catalog::to_string(user.status);
    // find() and not [], so accounts that own nothing report 0 without adding an entry to the map.
    const auto found = owned.find(user.id);
    entry["assets_owned"] = found == owned.end() ? 0 : found->second;
    entry["last_login"] =
        user.last_login_at ? Json(timeutil::isoformat(*user.last_login_at)) : Json(nullptr);
    entries.push_back(entry);
  }
  // Only the ownership count ranks the accounts; last_login is shown but plays no part. Ties keep
  // the order of list_users.
  std::stable_sort(entries.begin(), entries.end(), [](const Json& a, const Json& b) {
    return a["assets_owned"].get<std::int64_t>() > b["assets_owned"].get<std::int64_t>();
  });
  governance::reply(res, "Success", Json(governance::python_prefix(std::move(entries), limit)));
}

}  // namespace

Json get_quality_trend(const storage::AssetStore& asset_store) {
  storage::PolicyStore& policies = storage::get_policy_store();
  // These raw pointers refer to assets held by listed, so listed has to live until the loop over
  // the check results is done.
  std::vector<const catalog::DataAsset*> table_like;
  const auto listed = asset_store.list_assets({.skip = 0, .limit = 200});
  for (const auto& asset : listed) {
    if (is_table_like(asset->type)) table_like.push_back(asset.get());
  }
  std::vector<std::int64_t> scores;
  std::array<std::vector<double>, DIMENSIONS.size()> values;
  // The bound of 50 counts assets, not results. With 80 table-like assets and results for 30 of
  // the first 50, checked_assets is 30 and total_table_assets is 80.
  for (std::size_t i = 0; i < table_like.size() && i < 50; ++i) {
    const auto result = policies.get_latest_check_result(table_like[i]->fqn);
    if (!result) continue;
    // A result without a score counts as 0 and lowers the average.
    scores.push_back(result->value("score", Json(0)).get<std::int64_t>());
    for (std::size_t d = 0; d < DIMENSIONS.size(); ++d) {
      // A missing or non-numeric dimension is left out, so it does not lower that dimension's
      // mean; each dimension has its own divisor.
      const Json value = result->value(DIMENSIONS[d], Json(nullptr));
      if (value.is_number()) values[d].push_back(value.get<double>());
    }
  }
  Json trend = Json::object();
  if (scores.empty()) {
    trend["avg_score"] = 0;
  } else {
    double sum = 0;
    for (const std::int64_t score : scores) sum += static_cast<double>(score);
    // The fraction is cut off, not rounded: scores 80, 85 and 92 sum to 257, and 257 / 3 = 85.67
    // gives 85. The branch above keeps the divisor from being 0.
    trend["avg_score"] =
        static_cast<std::int64_t>(std::trunc(sum / static_cast<double>(scores.size())));
  }
  trend["checked_assets"] = scores.size();
  trend["total_table_assets"] = table_like.size();
  Json dimensions = Json::object();
  for (std::size_t d = 0; d < DIMENSIONS.size(); ++d) {
    double sum = 0;
    for (const double value : values[d]) sum += value;
    // The count can be 0 even when there are scores, so the division is left to mean_or_zero.
    dimensions[DIMENSIONS[d]] =
        governance::mean_or_zero(sum, static_cast<std::int64_t>(values[d].size()));
  }
  trend["dimensions"] = dimensions;
  return trend;
}

routing::Router router() {
  routing::Router out("/v1/insights", "insights");
  out.get("/overview", get_insights_overview,
          {.name = "get_insights_overview",
           .description = "Aggregated overview statistics + quality trend + charts."});
  out.get("/popular", get_popular_assets,
          {.name = "get_popular_assets",
           .description =
               "Most recently updated assets + those with most columns (proxy for richness)."});
  out.get("/users", get_active_users,
          {.name = "get_active_users",
           .description = "Most recently active users (by audit log / asset ownership)."});
  return out;
}

}  // namespace ostrel::server::api::routers::insights
