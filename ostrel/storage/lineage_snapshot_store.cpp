/*
 * Keeps lineage snapshots in two SQLite tables, one row per snapshot and one per affected name,
 * and hands them out as JSON objects. Reads and writes open a connection of their own, so the
 * store itself holds only the path. Creation writes both tables in one transaction and then reads
 * the result back through `read_snapshot`, which `get_snapshot` uses too. Listing and the latest
 * lookup convert the snapshot row alone, so their records carry no affected names.
 */
#include "ostrel/storage/lineage_snapshot_store.hpp"

#include "ostrel/storage/sqlite_common/store_connection.hpp"
#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/util/runtime/runtime.hpp"
#include "ostrel/util/time.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {

namespace {

// Run in order at each construction. IF NOT EXISTS makes that repeatable but leaves an existing
// table as it is, so a column added here does not reach databases already made.
constexpr const char* SCHEMA[] = {
    R"(CREATE TABLE IF NOT EXISTS lineage_snapshots (
        id TEXT PRIMARY KEY,
        pipeline_id TEXT,
        pipeline_run_id TEXT,
        datasource_id TEXT,
        metadata_snapshot_id TEXT,
        mode TEXT NOT NULL DEFAULT 'full',
        version INTEGER NOT NULL,
        summary TEXT NOT NULL DEFAULT '',
        node_count INTEGER NOT NULL DEFAULT 0,
        edge_count INTEGER NOT NULL DEFAULT 0,
        created_by TEXT,
        created_at TEXT NOT NULL
    ))",
    R"(CREATE TABLE IF NOT EXISTS lineage_snapshot_fqns (
        snapshot_id TEXT NOT NULL,
        fqn TEXT NOT NULL,
        change_type TEXT NOT NULL DEFAULT 'update',
        PRIMARY KEY (snapshot_id, fqn),
        FOREIGN KEY (snapshot_id) REFERENCES lineage_snapshots(id) ON DELETE CASCADE
    ))",
    "CREATE INDEX IF NOT EXISTS idx_lineage_snapshots_datasource "
    "ON lineage_snapshots(datasource_id)",
    "CREATE INDEX IF NOT EXISTS idx_lineage_snapshots_pipeline ON lineage_snapshots(pipeline_id)",
    "CREATE INDEX IF NOT EXISTS idx_lineage_snapshots_created "
    "ON lineage_snapshots(created_at DESC)",
};

bool non_empty(const std::optional<std::string>& value) { return value && !value->empty(); }

// Keeps SQLite's storage class, so a stored integer 3 becomes the JSON number 3 and not "3";
// whatever is neither null, integer nor float is read as text.
Json column_value(const SQLite::Column& column) {
  if (column.isNull()) return nullptr;
  if (column.isInteger()) return column.getInt64();
  if (column.isFloat()) return column.getDouble();
  return column.getString();
}

}  // namespace

LineageSnapshotStore::LineageSnapshotStore(std::string db_path) : db_path_(std::move(db_path)) {
  init_db();
}

SQLite::Database LineageSnapshotStore::get_connection() const {
  // The busy time-out is set at opening too: switching to WAL while another connection writes
  // would otherwise fail at once instead of waiting.
  create_private_database_file(db_path_);
  SQLite::Database db(db_path_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 5000);
  // SQLite keeps this setting per connection, and the cascade from a snapshot to its names depends
  // on it. It has no effect inside a transaction, so it is set before a caller can begin one.
  db.exec("PRAGMA foreign_keys = ON");
  db.exec("PRAGMA journal_mode=WAL");
  db.exec("PRAGMA busy_timeout=5000");
  return db;
}

void LineageSnapshotStore::init_db() {
  SQLite::Database db = get_connection();
  // One transaction for all statements: if one throws, the destructor rolls back and no half-made
  // schema stays.
  SQLite::Transaction transaction(db);
  for (const char* statement : SCHEMA) db.exec(statement);
  transaction.commit();
}

Json LineageSnapshotStore::row_to_snapshot(SQLite::Statement& row) {
  // Maps columns to JSON keys. Columns are looked up by name, so their order in the query does not
  // matter, but the query must return each of them; a new table column stays out of the records
  // until it gets a pair here.
  static constexpr std::pair<const char*, const char*> KEYS[] = {
      {"id", "id"},
      {"pipeline_id", "pipelineId"},
      {"pipeline_run_id", "pipelineRunId"},
      {"datasource_id", "datasourceId"},
      {"metadata_snapshot_id", "metadataSnapshotId"},
      {"mode", "mode"},
      {"version", "version"},
      {"summary", "summary"},
      {"node_count", "nodeCount"},
      {"edge_count", "edgeCount"},
      {"created_by", "createdBy"},
      {"created_at", "createdAt"},
  };
  Json record = Json::object();
  for (const auto& [column, key] : KEYS) record[key] = column_value(row.getColumn(column));
  return record;
}

std::optional<Json> LineageSnapshotStore::read_snapshot(SQLite::Database& db,
                                                        const std::string& snapshot_id) {
  std::optional<Json> record = find_by_id(db, "lineage_snapshots", snapshot_id, row_to_snapshot);
  if (!record) return std::nullopt;
  // A snapshot without names gets an empty array, not a missing key. The query has no ORDER BY, so
  // the order of the names is not promised.
  Json fqns = Json::array();
  SQLite::Statement names(
      db, "SELECT fqn, change_type FROM lineage_snapshot_fqns WHERE snapshot_id = ?");
  names.bind(1, snapshot_id);
  while (names.executeStep()) {
    fqns.push_back({{"fqn", column_value(names.getColumn(0))},
                    {"changeType", column_value(names.getColumn(1))}});
  }
  (*record)["affected_fqns"] = std::move(fqns);
  return record;
}

Json LineageSnapshotStore::create_snapshot(const SnapshotFields& fields) {
  const std::string snapshot_id = uuid4();
  const std::string created_at = timeutil::isoformat(timeutil::utc_now());
  {
    SQLite::Database db = get_connection();
    // Holds the write lock from reading the highest version to the commit, so concurrent
    // creations get consecutive versions. Left without commit, it rolls back.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement max_version(db, "SELECT MAX(version) AS max_ver FROM lineage_snapshots");
    max_version.executeStep();
    // MAX without GROUP BY yields one row even on an empty table, holding null: the first snapshot
    // gets version 1, and after a highest version of 7 the next gets 8.
    const std::int64_t version =
        (max_version.getColumn(0).isNull() ? 0 : max_version.getColumn(0).getInt64()) + 1;
    SQLite::Statement insert(
        db,
        "INSERT INTO lineage_snapshots (id, pipeline_id, pipeline_run_id, datasource_id, "
        "metadata_snapshot_id, mode, version, summary, node_count, edge_count, created_by, "
        "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Parameters count from 1 and must follow the column list above.
    insert.bind(1, snapshot_id);
    bind_optional(insert, 2, fields.pipeline_id);
    bind_optional(insert, 3, fields.pipeline_run_id);
    bind_optional(insert, 4, fields.datasource_id);
    bind_optional(insert, 5, fields.metadata_snapshot_id);
    insert.bind(6, fields.mode);
    insert.bind(7, version);
    insert.bind(8, fields.summary);
    insert.bind(9, fields.node_count);
    insert.bind(10, fields.edge_count);
    bind_optional(insert, 11, fields.created_by);
    insert.bind(12, created_at);
    insert.exec();
    // A name listed twice in `affected_fqns` ends as one row; a plain INSERT would break the
    // primary key and roll the whole snapshot back.
    SQLite::Statement name(db,
                           "INSERT OR REPLACE INTO lineage_snapshot_fqns (snapshot_id, fqn, "
                           "change_type) VALUES (?, ?, 'update')");
    for (const std::string& fqn : fields.affected_fqns) {
      name.bind(1, snapshot_id);
      name.bind(2, fqn);
      name.exec();
      // A statement that has run must be reset before it takes new bindings.
      name.reset();
    }
    transaction.commit();
  }
  // The record is read back after the commit, on a second connection, so it has the same shape as
  // one from `get_snapshot`.
  SQLite::Database db = get_connection();
  return *read_snapshot(db, snapshot_id);
}

std::vector<Json> LineageSnapshotStore::list_snapshots(const SnapshotFilter& filter) {
  // The condition that always holds lets each filter add its own " AND" whether or not the other
  // is set.
  std::string sql = "SELECT * FROM lineage_snapshots WHERE 1=1";
  if (non_empty(filter.datasource_id)) sql += " AND datasource_id = ?";
  if (non_empty(filter.pipeline_id)) sql += " AND pipeline_id = ?";
  // Times are compared as text, and snapshots with equal times come in no set order. SQLite takes
  // a negative limit as no limit.
  sql += " ORDER BY created_at DESC LIMIT ? OFFSET ?";
  SQLite::Database db = get_connection();
  SQLite::Statement query(db, sql);
  // The binds repeat the tests above in the same order, so the numbers match the placeholders.
  // With only `pipeline_id` set, it is bound as 1, the limit as 2 and the offset as 3.
  int index = 1;
  if (non_empty(filter.datasource_id)) query.bind(index++, *filter.datasource_id);
  if (non_empty(filter.pipeline_id)) query.bind(index++, *filter.pipeline_id);
  query.bind(index++, filter.limit);
  query.bind(index, filter.skip);
  std::vector<Json> records;
  while (query.executeStep()) records.push_back(row_to_snapshot(query));
  return records;
}

std::optional<Json> LineageSnapshotStore::get_snapshot(const std::string& snapshot_id) {
  SQLite::Database db = get_connection();
  return read_snapshot(db, snapshot_id);
}

// Latest goes by creation time, not by version. An absent or empty `datasource_id` looks across
// the whole store, and nothing is returned when no row matches.
std::optional<Json> LineageSnapshotStore::get_latest_snapshot(
    const std::optional<std::string>& datasource_id) {
  std::string sql = "SELECT * FROM lineage_snapshots";
  if (non_empty(datasource_id)) sql += " WHERE datasource_id = ?";
  sql += " ORDER BY created_at DESC LIMIT 1";
  SQLite::Database db = get_connection();
  SQLite::Statement query(db, sql);
  if (non_empty(datasource_id)) query.bind(1, *datasource_id);
  if (!query.executeStep()) return std::nullopt;
  return row_to_snapshot(query);
}

LineageSnapshotStore& get_lineage_snapshot_store() {
  // C++ runs this initialisation once even when several threads make the first call together.
  static LineageSnapshotStore store(runtime::data_file("ostrel.db").string());
  return store;
}

}  // namespace ostrel::storage
