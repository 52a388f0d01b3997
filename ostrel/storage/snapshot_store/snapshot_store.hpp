#pragma once
// Versioned metadata snapshots in three tables of ostrel.db: the full asset list of each
// snapshot with every asset's change against the snapshot before it, the changed fields of
// updated assets, diffs between any two snapshots and a feed of recent changes.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ostrel/storage/sqlite_common/store_connection.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage {

struct SnapshotStoreOptions {
  StoreClock clock = timeutil::utc_now;
};

struct SnapshotOrigin {
  std::optional<std::string> pipeline_id{};
  std::optional<std::string> pipeline_run_id{};
  std::optional<std::string> datasource_id{};
  std::optional<std::string> created_by{};
  std::string summary{};
};

struct SnapshotQuery {
  std::optional<std::string> datasource_id{};
  std::optional<std::string> pipeline_id{};
  std::int64_t skip = 0;
  std::int64_t limit = 50;  // negative: no limit
};

struct ChangeFeedQuery {
  std::int64_t limit = 50;
  std::int64_t skip = 0;
  std::optional<std::string> asset_type{};
  std::optional<std::string> asset_fqn{};
};

// Asset dictionaries by FQN in their first order; later entries of an FQN replace earlier ones.
class AssetsByFqn {
 public:
  void put(std::string fqn, Json asset);
  const Json* find(const std::string& fqn) const;
  const std::vector<std::pair<std::string, Json>>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<std::pair<std::string, Json>> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

struct FieldChange {
  std::string field;
  Json old_value;  // null when the key was absent
  Json new_value;
};

struct AssetChange {
  std::string type;  // "create", "update" or "delete"
  std::string asset_type;
  std::vector<FieldChange> field_changes;  // only for "update"
};

// New and changed assets in the order of the new list, then the removed ones.
using ChangeMap = std::vector<std::pair<std::string, AssetChange>>;

class SnapshotStore {
 public:
  explicit SnapshotStore(std::string db_path = "data/ostrel.db", SnapshotStoreOptions options = {});

  const std::string& db_path() const { return db_path_; }
  SQLite::Database get_connection() const;
  void init_db();

  // Version, previous state, changes and rows are all read and written under the write lock,
  // so concurrent snapshots number 1, 2, 3 ... and each compares with its predecessor. An
  // asset of the previous snapshot missing from `assets` gets a "delete" row carrying its last
  // data. Returns the snapshot as get_snapshot reads it.
  std::optional<Json> create_snapshot(const std::vector<Json>& assets,
                                      const SnapshotOrigin& origin = {});
  // The assets present in the most recent snapshot (its "delete" rows left out).
  AssetsByFqn get_latest_asset_state() const;
  static ChangeMap compute_changes(const AssetsByFqn& prev_assets,
                                   const std::vector<Json>& curr_assets);
  // Keys whose text forms differ, by name; "version" and "updated_at" never count.
  static std::vector<FieldChange> diff_asset_data(const Json& old_asset, const Json& new_asset);

  // Snapshot objects: id, pipelineId, pipelineRunId, datasourceId, version, createdBy, summary,
  // assetCount, createdAt. Newest first.
  std::vector<Json> list_snapshots(const SnapshotQuery& query = {}) const;
  // The snapshot object plus its assets and field changes, with counts in place of the summary.
  std::optional<Json> get_snapshot(std::string_view snapshot_id) const;
  std::optional<Json> get_diff(std::string_view from_snapshot_id,
                               std::string_view to_snapshot_id) const;
  static Json row_to_snapshot(const SQLite::Statement& row);
  // Field updates and asset creations and removals, newest snapshot first.
  std::vector<Json> get_recent_changes(const ChangeFeedQuery& query = {}) const;

 private:
  AssetsByFqn latest_asset_state(SQLite::Database& db) const;

  std::string db_path_;
  SnapshotStoreOptions options_;
};

// The one store of the process, on data_file("ostrel.db"); built once even under concurrent
// first calls, and tried again after a failed construction.
SnapshotStore& get_snapshot_store();

}  // namespace ostrel::storage
