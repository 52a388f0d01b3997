// Reading snapshots: lists, one snapshot whole, diffs of any two and the change feed.
#include <string>
#include <vector>

#include "ostrel/storage/snapshot_store/snapshot_store.hpp"
#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/util/json_loads.hpp"

namespace ostrel::storage {
namespace {

// An empty string counts as no filter, the same as an unset one.
bool given(const std::optional<std::string>& text) { return text && !text->empty(); }

Json text_or_null(const SQLite::Column& column) {
  if (column.isNull()) return nullptr;
  return column.getString();
}

// The total is passed in because it need not be the sum of the other three: get_snapshot also
// counts unchanged assets in it.
Json count_map(std::int64_t creates, std::int64_t updates, std::int64_t deletes,
               std::int64_t total) {
  Json counts = Json::object();
  counts["creates"] = creates;
  counts["updates"] = updates;
  counts["deletes"] = deletes;
  counts["total"] = total;
  return counts;
}

// The assets present in a snapshot detail; its "delete" rows stand for assets it lacks.
AssetsByFqn present_assets(const Json& detail) {
  AssetsByFqn assets;
  const auto list = detail.find("assets");
  if (list == detail.end()) return assets;
  for (const Json& asset : *list) {
    if (asset.value("changeType", "") == "delete") continue;
    // The whole entry is kept, not just its data, because get_diff also needs the asset's type.
    assets.put(asset["fqn"].get<std::string>(), asset);
  }
  return assets;
}

// Returns a reference, so the fallback object is static to outlive the call; otherwise the result
// lives as long as the asset passed in.
const Json& data_of(const Json& asset) {
  static const Json EMPTY = Json::object();
  const auto data = asset.find("data");
  return data == asset.end() ? EMPTY : *data;
}

}  // namespace

// Columns are fetched by name, which suits the SELECT * in list_snapshots. Only the columns
// declared nullable go through text_or_null. The summary here is the stored text; get_snapshot
// later replaces it with counts.
Json SnapshotStore::row_to_snapshot(const SQLite::Statement& row) {
  Json snapshot = Json::object();
  snapshot["id"] = row.getColumn("id").getString();
  snapshot["pipelineId"] = text_or_null(row.getColumn("pipeline_id"));
  snapshot["pipelineRunId"] = text_or_null(row.getColumn("pipeline_run_id"));
  snapshot["datasourceId"] = text_or_null(row.getColumn("datasource_id"));
  snapshot["version"] = row.getColumn("version").getInt64();
  snapshot["createdBy"] = text_or_null(row.getColumn("created_by"));
  snapshot["summary"] = row.getColumn("summary").getString();
  snapshot["assetCount"] = row.getColumn("asset_count").getInt64();
  snapshot["createdAt"] = row.getColumn("created_at").getString();
  return snapshot;
}

// The optional conditions are appended in the same order as their values are bound below, and the
// two sequences have to stay in step. With only pipeline_id given, it is parameter 1, the limit 2
// and the offset 3.
std::vector<Json> SnapshotStore::list_snapshots(const SnapshotQuery& query) const {
  std::string sql = "SELECT * FROM metadata_snapshots WHERE 1=1";
  if (given(query.datasource_id)) sql += " AND datasource_id = ?";
  if (given(query.pipeline_id)) sql += " AND pipeline_id = ?";
  sql += " ORDER BY created_at DESC LIMIT ? OFFSET ?";
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, sql);
  int index = 1;
  if (given(query.datasource_id)) select.bind(index++, *query.datasource_id);
  if (given(query.pipeline_id)) select.bind(index++, *query.pipeline_id);
  select.bind(index++, query.limit);
  select.bind(index, query.skip);
  std::vector<Json> snapshots;
  while (select.executeStep()) snapshots.push_back(row_to_snapshot(select));
  return snapshots;
}

// Begins with the same object that list_snapshots returns, then adds the asset and change rows to
// it. An unknown id gives nullopt.
std::optional<Json> SnapshotStore::get_snapshot(std::string_view snapshot_id) const {
  SQLite::Database db = get_connection();
  std::optional<Json> detail = find_by_id(db, "metadata_snapshots", snapshot_id, row_to_snapshot);
  if (!detail) return std::nullopt;

  // Rows come in insertion order: the asset list as given, then the removals.
  SQLite::Statement assets(db,
                           "SELECT * FROM snapshot_assets WHERE snapshot_id = ? ORDER BY rowid");
  assets.bind(1, std::string(snapshot_id));
  Json asset_list = Json::array();
  // Creates, updates and deletes, in that order. Unchanged rows raise only the total, so one
  // unchanged and one removed asset give 0, 0, 1 and a total of 2.
  std::int64_t counts[3] = {0, 0, 0};
  while (assets.executeStep()) {
    Json asset = Json::object();
    const std::string change_type = assets.getColumn("change_type").getString();
    asset["fqn"] = assets.getColumn("asset_fqn").getString();
    asset["type"] = assets.getColumn("asset_type").getString();
    asset["name"] = assets.getColumn("asset_name").getString();
    asset["changeType"] = change_type;
    asset["data"] = json_loads(assets.getColumn("asset_data").getString());
    if (change_type == "create") ++counts[0];
    if (change_type == "update") ++counts[1];
    if (change_type == "delete") ++counts[2];
    asset_list.push_back(std::move(asset));
  }

  // The ids are autoincremented, so this is the order in which create_snapshot wrote the changes.
  SQLite::Statement changes(db, "SELECT * FROM snapshot_changes WHERE snapshot_id = ? ORDER BY id");
  changes.bind(1, std::string(snapshot_id));
  Json change_list = Json::array();
  while (changes.executeStep()) {
    Json change = Json::object();
    change["assetFqn"] = changes.getColumn("asset_fqn").getString();
    change["assetType"] = changes.getColumn("asset_type").getString();
    change["field"] = changes.getColumn("field").getString();
    // Old and new values come back as the stored text, not as their first JSON type: a number 1
    // reads as "1".
    change["oldValue"] = text_or_null(changes.getColumn("old_value"));
    change["newValue"] = text_or_null(changes.getColumn("new_value"));
    change_list.push_back(std::move(change));
  }
  // Taken before the list is moved into the detail, after which its size could no longer be relied
  // on.
  const auto total = static_cast<std::int64_t>(asset_list.size());
  (*detail)["summary"] = count_map(counts[0], counts[1], counts[2], total);
  (*detail)["assets"] = std::move(asset_list);
  (*detail)["changes"] = std::move(change_list);
  return detail;
}

// Compares the stored data of both snapshots and ignores the recorded change rows, so the two need
// not be neighbours and may be given in either order. The same id twice gives no changes; an id
// that is not found gives nullopt.
std::optional<Json> SnapshotStore::get_diff(std::string_view from_snapshot_id,
                                            std::string_view to_snapshot_id) const {
  const std::optional<Json> earlier_detail = get_snapshot(from_snapshot_id);
  const std::optional<Json> later_detail = get_snapshot(to_snapshot_id);
  if (!earlier_detail || !later_detail) return std::nullopt;
  const AssetsByFqn earlier = present_assets(*earlier_detail);
  const AssetsByFqn later = present_assets(*later_detail);

  Json entries = Json::array();
  std::int64_t counts[3] = {0, 0, 0};
  // Creations and updates follow the asset order of the later snapshot; removals come after them
  // in the order of the earlier one.
  for (const auto& [fqn, asset] : later.entries()) {
    const Json* before = earlier.find(fqn);
    if (before == nullptr) {
      Json entry = Json::object();
      entry["type"] = "create";
      entry["assetType"] = asset["type"];
      entry["assetFqn"] = fqn;
      entry["newValue"] = data_of(asset);
      entries.push_back(std::move(entry));
      ++counts[0];
      continue;
    }
    // Each changed field gets its own entry, so updates counts fields here but assets in
    // get_snapshot: an asset with two changed fields adds 2 here and 1 there. The loop takes the
    // fields by non-const reference in order to move their values out.
    for (FieldChange& field : diff_asset_data(data_of(*before), data_of(asset))) {
      Json entry = Json::object();
      entry["type"] = "update";
      entry["assetType"] = asset["type"];
      entry["assetFqn"] = fqn;
      entry["field"] = std::move(field.field);
      entry["oldValue"] = std::move(field.old_value);
      entry["newValue"] = std::move(field.new_value);
      entries.push_back(std::move(entry));
      ++counts[1];
    }
  }
  for (const auto& [fqn, asset] : earlier.entries()) {
    if (later.find(fqn) != nullptr) continue;
    Json entry = Json::object();
    entry["type"] = "delete";
    entry["assetType"] = asset["type"];
    entry["assetFqn"] = fqn;
    // A removal carries the whole old data and no newValue, mirroring a creation, which has only
    // newValue.
    entry["oldValue"] = data_of(asset);
    entries.push_back(std::move(entry));
    ++counts[2];
  }
  Json diff = Json::object();
  diff["fromSnapshotId"] = std::string(from_snapshot_id);
  diff["toSnapshotId"] = std::string(to_snapshot_id);
  // Read before the entries are moved away. Each entry raised exactly one counter, so this total
  // does equal the sum of the three.
  const auto total = static_cast<std::int64_t>(entries.size());
  diff["changes"] = std::move(entries);
  diff["summary"] = count_map(counts[0], counts[1], counts[2], total);
  return diff;
}

// Joins two sources into one feed: field updates from snapshot_changes, creations and removals
// from snapshot_assets. Asset rows marked "update" are left out of the second half, or each update
// would show up twice. UNION ALL matches columns by position, so both halves must list the same
// columns in the same order.
std::vector<Json> SnapshotStore::get_recent_changes(const ChangeFeedQuery& query) const {
  std::string sql =
      "SELECT * FROM ("
      "SELECT sc.id, sc.snapshot_id, sc.asset_fqn, sc.asset_type, sc.field, sc.old_value, "
      "sc.new_value, ms.version, ms.summary, ms.created_at, ms.pipeline_id, ms.datasource_id, "
      "'update' AS change_type "
      "FROM snapshot_changes sc JOIN metadata_snapshots ms ON sc.snapshot_id = ms.id "
      "UNION ALL "
      "SELECT NULL AS id, sa.snapshot_id, sa.asset_fqn, sa.asset_type, '' AS field, "
      "NULL AS old_value, NULL AS new_value, ms.version, ms.summary, ms.created_at, "
      "ms.pipeline_id, ms.datasource_id, sa.change_type "
      "FROM snapshot_assets sa JOIN metadata_snapshots ms ON sa.snapshot_id = ms.id "
      "WHERE sa.change_type IN ('create', 'delete')"
      ") WHERE 1=1";
  // The filters apply to the combined result, so they cover both halves, and the limit and offset
  // page through the merged feed.
  if (given(query.asset_type)) sql += " AND asset_type = ?";
  if (given(query.asset_fqn)) sql += " AND asset_fqn = ?";
  sql += " ORDER BY created_at DESC LIMIT ? OFFSET ?";
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, sql);
  // Binding follows the order in which the conditions were appended; the limit and offset come
  // last.
  int index = 1;
  if (given(query.asset_type)) select.bind(index++, *query.asset_type);
  if (given(query.asset_fqn)) select.bind(index++, *query.asset_fqn);
  select.bind(index++, query.limit);
  select.bind(index, query.skip);
  std::vector<Json> events;
  while (select.executeStep()) {
    Json event = Json::object();
    const SQLite::Column id = select.getColumn("id");
    // Creations and removals have no row in snapshot_changes, so their id is null, and snapshot_id
    // with asset_fqn identifies them instead.
    event["id"] = id.isNull() ? Json(nullptr) : Json(id.getInt64());
    event["snapshot_id"] = select.getColumn("snapshot_id").getString();
    event["asset_fqn"] = select.getColumn("asset_fqn").getString();
    event["asset_type"] = select.getColumn("asset_type").getString();
    event["field"] = select.getColumn("field").getString();
    event["old_value"] = text_or_null(select.getColumn("old_value"));
    event["new_value"] = text_or_null(select.getColumn("new_value"));
    event["version"] = select.getColumn("version").getInt64();
    event["summary"] = select.getColumn("summary").getString();
    event["created_at"] = select.getColumn("created_at").getString();
    event["pipeline_id"] = text_or_null(select.getColumn("pipeline_id"));
    event["datasource_id"] = text_or_null(select.getColumn("datasource_id"));
    event["change_type"] = select.getColumn("change_type").getString();
    events.push_back(std::move(event));
  }
  return events;
}

}  // namespace ostrel::storage
