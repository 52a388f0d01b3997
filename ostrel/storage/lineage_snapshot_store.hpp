#pragma once
// Versioned history of the lineage analyses that pipeline runs perform, in the server's SQLite
// database. Versions are one sequence across the whole store; snapshots are never updated.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "ostrel/util/json.hpp"

namespace ostrel::storage {

// What a new snapshot records; modes are "full" or "incremental", though any text is kept.
struct SnapshotFields {
  std::string mode = "full";
  std::optional<std::string> pipeline_id{};
  std::optional<std::string> pipeline_run_id{};
  std::optional<std::string> datasource_id{};
  std::optional<std::string> metadata_snapshot_id{};
  std::string summary{};
  std::int64_t node_count = 0;
  std::int64_t edge_count = 0;
  std::vector<std::string> affected_fqns{};
  std::optional<std::string> created_by{};
};

struct SnapshotFilter {
  std::optional<std::string> datasource_id{};  // empty text is no filter either
  std::optional<std::string> pipeline_id{};
  std::int64_t skip = 0;
  std::int64_t limit = 50;
};

// Records are JSON objects with camel-case keys; the full record adds "affected_fqns".
class LineageSnapshotStore {
 public:
  // Creates the tables and indexes that are missing; the file's directory must exist.
  explicit LineageSnapshotStore(std::string db_path = "data/ostrel.db");

  // The full record of the new snapshot. A failure leaves neither the snapshot nor its names.
  Json create_snapshot(const SnapshotFields& fields);
  // Newest first.
  std::vector<Json> list_snapshots(const SnapshotFilter& filter = {});
  std::optional<Json> get_snapshot(const std::string& snapshot_id);
  std::optional<Json> get_latest_snapshot(const std::optional<std::string>& datasource_id = {});

  const std::string& db_path() const { return db_path_; }

 private:
  // A connection of its own for every operation, with foreign keys, WAL and a busy time-out.
  SQLite::Database get_connection() const;
  void init_db();
  static Json row_to_snapshot(SQLite::Statement& row);
  static std::optional<Json> read_snapshot(SQLite::Database& db, const std::string& snapshot_id);

  std::string db_path_;
};

// The process-wide store on "ostrel.db" in the data directory, made on first use; a failed
// construction is tried again at the next call.
LineageSnapshotStore& get_lineage_snapshot_store();

}  // namespace ostrel::storage
