/*
 * Builds a quality summary of the catalogue's tables and views, materialized ones included, from
 * their stored check results. The handler admits the caller and passes the current time to
 * data_quality_overview, which walks the history of one asset after another and adds to running
 * sums. The newest result of an asset feeds the overall score, status counts, dimension means and
 * recent checks, while the trend draws on the whole history read. Sums and counts stay apart until
 * the end, where mean_or_zero turns them into averages.
 */
#include "ostrel/server/api/routers/data_quality/data_quality.hpp"

#include <algorithm>
#include <array>
#include <chrono>

#include "ostrel/server/api/routers/governance/governance_support.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/policy_store/policy_store.hpp"

namespace ostrel::server::api::routers::data_quality {
namespace {

using catalog::AssetType;

// The names are keys both in a stored result and in the reply, and the position of a name is its
// index in dim_sums and dim_counts.
constexpr std::array<const char*, 5> DIMENSIONS{"completeness", "freshness_hours", "uniqueness",
                                                "accuracy", "validity"};
constexpr int TREND_DAYS = 7;

// The first ten characters of the ISO text are its YYYY-MM-DD part.
std::string utc_date(timeutil::TimePoint time) { return timeutil::isoformat(time).substr(0, 10); }

// One day of the trend: `date` is matched as a prefix of a result's checked_at, and the sum is
// divided by the count after the last asset.
struct DayScores {
  std::string date;
  double sum = 0;
  std::int64_t count = 0;
};

// An absent checked_at becomes the empty string, which sorts last in the newest-first list. Absent
// dimensions become null, so a value that was not measured can be told from a measured 0.
Json recent_check_entry(const catalog::DataAsset& asset, const Json& result) {
  Json out = Json::object();
  out["asset_fqn"] = asset.fqn;
  out["asset_name"] = asset.name;
  out["asset_type"] = catalog::to_string(asset.type);
  out["score"] = result.value("score", Json(0));
  out["status"] = result.value("status", Json("pass"));
  out["checked_at"] = result.value("checked_at", Json(""));
  for (const char* key : {"completeness", "freshness_hours", "uniqueness"}) {
    out[key] = result.value(key, Json(nullptr));
  }
  return out;
}

void get_data_quality_overview(const httplib::Request& req, httplib::Response& res) {
  governance::admit(req);
  governance::reply(res, "Success", data_quality_overview(timeutil::utc_now()));
}

}  // namespace

Json data_quality_overview(timeutil::TimePoint now) {
  storage::PolicyStore& policies = storage::get_policy_store();
  storage::AssetStore& assets = storage::get_asset_store();
  std::vector<storage::AssetPtr> tables_views;
  // The limit applies before the kinds are picked: if 120 of the 500 assets read are tables or
  // views, total_assets is 120.
  for (auto& asset : assets.list_assets({.skip = 0, .limit = 500})) {
    if (asset->type == AssetType::TABLE || asset->type == AssetType::VIEW ||
        asset->type == AssetType::MATERIALIZED_VIEW) {
      tables_views.push_back(std::move(asset));
    }
  }

  std::vector<DayScores> days;
  // Offsets run from 6 down to 0, so the oldest day comes first and the date of `now` last. UTC
  // has no clock changes, so steps of 24 hours give seven consecutive dates.
  for (int offset = TREND_DAYS - 1; offset >= 0; --offset) {
    days.push_back({.date = utc_date(now - std::chrono::hours(24 * offset))});
  }

  double score_sum = 0;
  std::int64_t score_count = 0;
  Json status_counts = {{"pass", 0}, {"warn", 0}, {"fail", 0}};
  std::array<double, DIMENSIONS.size()> dim_sums{};
  std::array<std::int64_t, DIMENSIONS.size()> dim_counts{};
  std::vector<Json> recent_checks;
  for (const auto& asset : tables_views) {
    // The newest 50 results serve both the latest figures and every day of the trend.
    const std::vector<Json> history = policies.get_check_history(asset->fqn, 50);
    for (const Json& result : history) {
      const std::string checked_at = result.value("checked_at", std::string());
      for (DayScores& day : days) {
        // rfind from position 0 is a starts-with test. A result older than the trend, or one
        // without a time, matches no day.
        if (checked_at.rfind(day.date, 0) == 0) {
          day.sum += result.value("score", Json(0)).get<double>();
          ++day.count;
        }
      }
    }
    // An asset without results still counts in total_assets, but not in total_checked or in the
    // averages.
    if (history.empty()) continue;
    const Json& latest = history.front();
    score_sum += latest.value("score", Json(0)).get<double>();
    ++score_count;
    const std::string status = latest.value("status", Json(nullptr)).is_string()
                                   ? latest["status"].get<std::string>()
                                   : "pass";
    // A status outside the three seeded keys gets a key of its own, starting from 0 + 1.
    status_counts[status] = status_counts.value(status, 0) + 1;
    for (std::size_t d = 0; d < DIMENSIONS.size(); ++d) {
      const Json value = latest.value(DIMENSIONS[d], Json(nullptr));
      // Missing dimensions stay out of the mean: 80, 100 and one missing value give 180 over 2,
      // not over 3.
      if (!value.is_number()) continue;
      dim_sums[d] += value.get<double>();
      ++dim_counts[d];
    }
    recent_checks.push_back(recent_check_entry(*asset, latest));
  }
  // Times compare as text, which follows time order for ISO strings of one format. The sort must
  // come before the cut to 20, or newer checks could be dropped; equal times keep the asset order.
  std::stable_sort(recent_checks.begin(), recent_checks.end(), [](const Json& a, const Json& b) {
    return a["checked_at"].get<std::string>() > b["checked_at"].get<std::string>();
  });
  if (recent_checks.size() > 20) recent_checks.resize(20);

  Json dimensions = Json::object();
  for (std::size_t d = 0; d < DIMENSIONS.size(); ++d) {
    dimensions[DIMENSIONS[d]] = governance::mean_or_zero(dim_sums[d], dim_counts[d]);
  }
  Json weekly_trend = Json::array();
  for (const DayScores& day : days) {
    weekly_trend.push_back({{"date", day.date},
                            {"avg_score", governance::mean_or_zero(day.sum, day.count)},
                            {"checks", day.count}});
  }
  Json out = Json::object();
  // An asset weighs once here, whereas the trend weighs each result. If its latest score is 90 and
  // an earlier one that day is 50, it adds 90 here and the day averages 70.
  out["overall_score"] = governance::mean_or_zero(score_sum, score_count);
  out["total_checked"] = score_count;
  out["total_assets"] = tables_views.size();
  out["status_counts"] = status_counts;
  out["dimensions"] = dimensions;
  out["recent_checks"] = Json(recent_checks);
  out["weekly_trend"] = weekly_trend;
  return out;
}

routing::Router router() {
  routing::Router out("/v1/data-quality", "data-quality");
  out.get("/overview", get_data_quality_overview,
          {.name = "get_data_quality_overview",
           .description = "Aggregated quality overview across all checked assets."});
  return out;
}

}  // namespace ostrel::server::api::routers::data_quality
