// Pipeline runs: listing, reading, starting and completing.
#include <string>
#include <vector>

#include "ostrel/storage/pipeline_store/pipeline_store.hpp"
#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {
namespace {

// Only the id, the pipeline and the start time vary. A new run is running, has zero counts and has
// no completion time, duration, error or snapshot.
constexpr const char* INSERT_RUN =
    "INSERT INTO pipeline_runs (id, pipeline_id, status, started_at, completed_at, duration, "
    "assets_extracted, changes_detected, error_message, snapshot_id) "
    "VALUES (?, ?, 'running', ?, NULL, NULL, 0, 0, NULL, NULL)";

// Opens no transaction of its own, because create_run_and_set_running needs the insert to stand or
// fall with its status change. Callers must already be inside one.
void insert_run(SQLite::Database& db, const std::string& run_id, std::string_view pipeline_id,
                const std::string& now) {
  SQLite::Statement insert(db, INSERT_RUN);
  insert.bind(1, run_id);
  insert.bind(2, std::string(pipeline_id));
  insert.bind(3, now);
  insert.exec();
}

}  // namespace

// Shared by get_run and list_runs. The order of the assignments is the key order that the tests
// expect.
Json PipelineStore::row_to_run(const SQLite::Statement& row) {
  const auto text_or_null = [&](const char* column) -> Json {
    const std::optional<std::string> value = optional_text(row.getColumn(column));
    return value ? Json(*value) : Json(nullptr);
  };
  Json run = Json::object();
  run["id"] = row.getColumn("id").getString();
  run["pipelineId"] = row.getColumn("pipeline_id").getString();
  run["status"] = row.getColumn("status").getString();
  run["startedAt"] = row.getColumn("started_at").getString();
  run["completedAt"] = text_or_null("completed_at");
  const SQLite::Column duration = row.getColumn("duration");
  // The NULL test comes first because SQLite converts NULL to 0.0 when read as a double, which
  // would make an unfinished run look like an instant one.
  run["duration"] = duration.isNull() ? Json(nullptr) : Json(duration.getDouble());
  run["assetsExtracted"] = row.getColumn("assets_extracted").getInt64();
  run["changesDetected"] = row.getColumn("changes_detected").getInt64();
  run["errorMessage"] = text_or_null("error_message");
  run["snapshotId"] = text_or_null("snapshot_id");
  return run;
}

// An unknown pipeline gives an empty list, the same as one without runs. A negative limit returns
// all rows after the offset.
std::vector<Json> PipelineStore::list_runs(std::string_view pipeline_id,
                                           const RunPage& page) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(db,
                           "SELECT * FROM pipeline_runs WHERE pipeline_id = ? "
                           "ORDER BY started_at DESC LIMIT ? OFFSET ?");
  select.bind(1, std::string(pipeline_id));
  select.bind(2, page.limit);
  select.bind(3, page.skip);
  std::vector<Json> runs;
  while (select.executeStep()) runs.push_back(row_to_run(select));
  return runs;
}

std::optional<Json> PipelineStore::get_run(std::string_view run_id) const {
  SQLite::Database db = get_connection();
  return find_by_id(db, "pipeline_runs", run_id, row_to_run);
}

// Adds a run without touching the pipeline's own status or times, and without asking whether
// another run is active. For an unknown pipeline the insert throws and nothing is saved.
std::optional<Json> PipelineStore::create_run(std::string_view pipeline_id) {
  const std::string run_id = uuid4();
  const std::string now = now_text();
  SQLite::Database db = get_connection();
  in_transaction(db, [&] { insert_run(db, run_id, pipeline_id, now); });
  return get_run(run_id);
}

// Claims the pipeline and inserts its run in one transaction. An empty result means either that
// the pipeline is already running or that it does not exist; the two are not told apart.
std::optional<Json> PipelineStore::create_run_and_set_running(std::string_view pipeline_id) {
  const std::string run_id = uuid4();
  const std::string now = now_text();
  {
    // The inner block ends the transaction and closes this connection before get_run opens its own
    // to read the result.
    SQLite::Database db = get_connection();
    // The write lock is taken before the status test, so two starts cannot both pass it.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    // The status condition is part of the UPDATE, so test and change are one step. Of two callers,
    // the first changes one row and the second, once it gets the lock, changes none.
    SQLite::Statement mark(db,
                           "UPDATE pipelines SET status = 'running', last_run_at = ?, "
                           "updated_at = ? WHERE id = ? AND status != 'running'");
    mark.bind(1, now);
    mark.bind(2, now);
    mark.bind(3, std::string(pipeline_id));
    // exec returns the number of rows changed, so zero means that the pipeline was not claimed.
    if (mark.exec() == 0) return std::nullopt;  // the guard rolls back
    // If this insert throws, the transaction is never committed and the pipeline goes back to its
    // former status instead of staying at running without a run.
    insert_run(db, run_id, pipeline_id, now);
    transaction.commit();
  }
  return get_run(run_id);
}

// Does not look at the run's present status, so a run can be completed more than once and the last
// outcome replaces the earlier one. An unknown run gives an empty optional.
std::optional<Json> PipelineStore::complete_run(std::string_view run_id,
                                                const RunOutcome& outcome) {
  const std::optional<Json> run = get_run(run_id);
  if (!run) return std::nullopt;
  // The clock is read once, so the stored completion time and the duration are taken from the same
  // instant.
  const timeutil::TimePoint now = options_.clock();
  const std::string started_text = (*run)["startedAt"].get<std::string>();
  const std::optional<timeutil::TimePoint> started = timeutil::parse_isoformat(started_text);
  // A start time that cannot be parsed stops the call here, before anything is written.
  if (!started) throw InvalidValue("Invalid isoformat string: '" + started_text + "'");
  // The difference counts microseconds: a run completed two seconds after its start gives 2000000
  // / 1e6 = 2.0 seconds.
  const double duration = static_cast<double>((now - *started).count()) / 1e6;
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement update(db,
                             "UPDATE pipeline_runs SET status = ?, completed_at = ?, "
                             "duration = ?, assets_extracted = ?, changes_detected = ?, "
                             "error_message = ?, snapshot_id = ? WHERE id = ?");
    update.bind(1, outcome.status);
    update.bind(2, timeutil::isoformat(now));
    update.bind(3, duration);
    update.bind(4, outcome.assets_extracted);
    update.bind(5, outcome.changes_detected);
    bind_optional(update, 6, outcome.error_message);
    bind_optional(update, 7, outcome.snapshot_id);
    update.bind(8, std::string(run_id));
    update.exec();
    // A run that succeeded keeps what it saved.
    if (outcome.status == "succeeded") {
      SQLite::Statement forget(db, "DELETE FROM pipeline_run_analyses WHERE run_id = ?");
      forget.bind(1, std::string(run_id));
      forget.exec();
    }
  });
  return get_run(run_id);
}

}  // namespace ostrel::storage
