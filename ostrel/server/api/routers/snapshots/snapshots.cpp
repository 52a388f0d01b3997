/*
 * Serves metadata snapshots from the shared snapshot store, with router() binding the handlers to
 * their paths. Listing, reading and comparing check the caller and pass the request on to the
 * store. Taking a snapshot does more: it spends the user's quota, gathers the assets the caller
 * may read, fills the rest from the latest stored state and saves both as one new snapshot. The
 * reply's asset count is then adjusted to the caller's view.
 */
#include "ostrel/server/api/routers/snapshots/snapshots.hpp"

#include <algorithm>

#include "ostrel/server/api/routers/auth/asset_read_rule.hpp"
#include "ostrel/server/api/routers/ingestion_support/asset_summary.hpp"
#include "ostrel/server/api/routers/ingestion_support/replies.hpp"
#include "ostrel/server/api/routers/per_user_quota.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/source_access/asset_prefix.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/snapshot_store/snapshot_store.hpp"

namespace ostrel::server::api::routers::snapshots {
namespace {

using ingestion_support::current_user;
using ingestion_support::send_failure;
using ingestion_support::send_success;

void list_snapshots(const httplib::Request& req, httplib::Response& res) {
  current_user(req);
  QueryReader query(req);
  storage::SnapshotQuery filter;
  filter.datasource_id = query.text("datasource_id");
  filter.pipeline_id = query.text("pipeline_id");
  filter.skip = query.page_skip();
  filter.limit = query.page_limit(50);
  // Throws for a bad skip or limit before the store sees the filter.
  query.finish();
  Json data = Json::array();
  for (Json& snapshot : storage::get_snapshot_store().list_snapshots(filter)) {
    data.push_back(std::move(snapshot));
  }
  send_success(res, "Success", std::move(data));
}

void get_snapshot(const httplib::Request& req, httplib::Response& res) {
  current_user(req);
  auto snapshot = storage::get_snapshot_store().get_snapshot(req.matches[1].str());
  // One answer covers an unknown id; the id is passed on as the route matched it.
  if (!snapshot) return send_failure(res, 404, "Snapshot not found");
  send_success(res, "Success", std::move(*snapshot));
}

void get_snapshot_diff(const httplib::Request& req, httplib::Response& res) {
  current_user(req);
  auto diff = storage::get_snapshot_store().get_diff(req.matches[1].str(), req.matches[2].str());
  // The store gives one empty result for the pair, so the reply does not say which id was unknown.
  if (!diff) return send_failure(res, 404, "One or both snapshots not found");
  send_success(res, "Success", std::move(*diff));
}

// One object for all requests, created on first use; its counts last as long as the process, and
// the limit is read once.
PerUserQuota& snapshot_quota() {
  static PerUserQuota quota(count_setting(SNAPSHOTS_PER_HOUR_VARIABLE, DEFAULT_SNAPSHOTS_PER_HOUR),
                            std::chrono::hours(1));
  return quota;
}

void create_snapshot(const httplib::Request& req, httplib::Response& res) {
  const auto user = current_user(req);
  // Asked before the query is read, so a user who must wait gets 429 even when the query is faulty
  // too. A wait of zero means the request may go on.
  if (const auto wait = snapshot_quota().take(user.id); wait.count() > 0) {
    throw HttpError(429, "Too many snapshots made in the last hour; try again later",
                    {{"Retry-After", std::to_string(wait.count())}});
  }
  QueryReader query(req);
  storage::SnapshotOrigin origin;
  origin.pipeline_id = query.text("pipeline_id");
  origin.pipeline_run_id = query.text("pipeline_run_id");
  origin.datasource_id = query.text("datasource_id");
  origin.summary = query.text_or("summary", "");
  query.finish();
  // Taken from the signed-in user and not from the query, so a caller cannot name another creator.
  origin.created_by = user.id;
  // A snapshot of a source reads that source's assets, and only those the caller may read.
  std::optional<std::vector<std::string>> prefixes;
  if (origin.datasource_id) {
    const auto source = storage::get_datasource_store().get_datasource(*origin.datasource_id);
    if (!source) return send_failure(res, 404, "Data source not found");
    prefixes = source_access::stored_fqn_prefixes(*source);
  }
  const auth::AssetReadRule read_rule(storage::get_asset_store(), user);
  // Decides both halves of the snapshot: assets in view are read afresh, the others are carried
  // over. Without a datasource_id prefixes stays empty and the read rule decides alone.
  const auto in_view = [&](const std::string& fqn) {
    return (!prefixes || source_access::starts_with_any(fqn, *prefixes)) && read_rule.may_read(fqn);
  };
  std::vector<Json> assets = ingestion_support::catalog_summaries(
      [&](const catalog::DataAsset& asset) { return in_view(asset.fqn); });
  // Counted before the carried-over assets are added. With 3 assets read and 2 carried over, the
  // snapshot holds 5 but the default summary says 3.
  const std::size_t read = assets.size();
  // What the caller did not read stays as the last snapshot has it: no false deletions.
  const storage::AssetsByFqn last = storage::get_snapshot_store().get_latest_asset_state();
  for (const auto& [fqn, asset] : last.entries()) {
    // An asset in view that is no longer in the catalog is not carried over, so its removal does
    // show up in the new snapshot.
    if (!in_view(fqn)) assets.push_back(asset);
  }
  if (origin.summary.empty()) {
    origin.summary = "Manual snapshot — " + std::to_string(read) + " assets";
  }
  auto snapshot = storage::get_snapshot_store().create_snapshot(assets, origin);
  // The snapshot keeps what the caller could not read, as the last one had it; the caller is
  // told of what it may read only.
  if (snapshot && !read_rule.hides_nothing()) {
    (*snapshot)["assetCount"] = std::count_if(assets.begin(), assets.end(), [&](const Json& a) {
      // Applies the read rule alone, without the source prefixes, so a readable asset carried over
      // from another source is counted here though not in the default summary.
      return read_rule.may_read(a.value("fqn", std::string()));
    });
  }
  send_success(res, "Snapshot created successfully",
               snapshot ? std::move(*snapshot) : Json(nullptr));
}

}  // namespace

// Group numbers in matches follow the placeholders: in the diff route snapshot_id is 1 and
// other_id is 2.
routing::Router router() {
  routing::Router out("/v1/metadata-snapshots", "snapshots");
  out.get("", list_snapshots);
  out.get("/{snapshot_id}", get_snapshot);
  out.get("/{snapshot_id}/diff/{other_id}", get_snapshot_diff);
  out.post("", create_snapshot);
  return out;
}

}  // namespace ostrel::server::api::routers::snapshots
