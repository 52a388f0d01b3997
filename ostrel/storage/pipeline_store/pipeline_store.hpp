#pragma once
// Pipeline templates, pipelines and their runs in three tables of ostrel.db. Rows come back as
// JSON objects with camel-case keys, which the pipeline routes and the dashboard pass on.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/storage/sqlite_common/store_connection.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage {

inline constexpr std::string_view STALE_RUN_MESSAGE = "Server restarted while run was in progress";

struct PipelineStoreOptions {
  StoreClock clock = timeutil::utc_now;
};

struct PipelineQuery {
  std::optional<std::string> status{};
  std::optional<std::string> search{};  // in name or description, ASCII case ignored
  std::int64_t skip = 0;
  std::int64_t limit = 100;  // negative: no limit
};

struct NewPipeline {
  std::string name;
  std::string description;
  std::string data_source_id;
  std::string template_id;
  std::optional<std::string> schedule{};
  std::optional<Json> config{};
  std::optional<std::string> created_by{};
};

// Fields left empty stay as they are; an empty text is written. `clear_schedule` wins over
// `schedule`.
struct PipelineChanges {
  std::optional<std::string> name{};
  std::optional<std::string> description{};
  std::optional<std::string> schedule{};
  std::optional<Json> config{};
  bool clear_schedule = false;
};

struct RunOutcome {
  std::string status = "succeeded";
  std::int64_t assets_extracted = 0;
  std::int64_t changes_detected = 0;
  std::optional<std::string> error_message{};
  std::optional<std::string> snapshot_id{};
};

struct RunPage {
  std::int64_t skip = 0;
  std::int64_t limit = 50;
};

class PipelineStore {
 public:
  // Creates what is missing, seeds the templates and fails the runs an earlier process left
  // running: the last only at the first construction on a file in this process, so runs this
  // process started are never taken for stale ones.
  explicit PipelineStore(std::string db_path = "data/ostrel.db", PipelineStoreOptions options = {});

  const std::string& db_path() const { return db_path_; }
  // Foreign keys on (the runs' cascade needs it), write-ahead journal, 5 s busy wait.
  SQLite::Database get_connection() const;
  void init_db();
  void recover_stale_runs();
  void seed_templates();

  // Template objects: id, name, description, type, sourceType, extractorConfig.
  std::vector<Json> list_templates() const;
  std::optional<Json> get_template(std::string_view template_id) const;
  static Json row_to_template(const SQLite::Statement& row);

  // Pipeline objects: id, name, description, dataSourceId, templateId, schedule, status,
  // lastRunAt, nextRunAt, config, createdBy, createdAt, updatedAt. Newest first.
  std::vector<Json> list_pipelines(const PipelineQuery& query = {}) const;
  std::optional<Json> get_pipeline(std::string_view pipeline_id) const;
  std::optional<Json> create_pipeline(const NewPipeline& pipeline);
  std::optional<Json> update_pipeline(std::string_view pipeline_id,
                                      const PipelineChanges& changes = {});
  // An empty `last_run_at` stamps the current time.
  std::optional<Json> update_pipeline_status(
      std::string_view pipeline_id, std::string_view status,
      const std::optional<std::string>& last_run_at = std::nullopt);
  // Its runs go with it.
  bool delete_pipeline(std::string_view pipeline_id);
  static Json row_to_pipeline(const SQLite::Statement& row);

  // Run objects: id, pipelineId, status, startedAt, completedAt, duration, assetsExtracted,
  // changesDetected, errorMessage, snapshotId. Newest first.
  std::vector<Json> list_runs(std::string_view pipeline_id, const RunPage& page = {}) const;
  std::optional<Json> get_run(std::string_view run_id) const;
  std::optional<Json> create_run(std::string_view pipeline_id);
  // None when the pipeline is missing or already running; the check and both writes are one
  // transaction, so of concurrent starts exactly one wins.
  std::optional<Json> create_run_and_set_running(std::string_view pipeline_id);
  std::optional<Json> complete_run(std::string_view run_id, const RunOutcome& outcome = {});
  static Json row_to_run(const SQLite::Statement& row);

  // The analyses of runs that have not succeeded: recorded before each is saved, forgotten when
  // its run completes as succeeded (complete_run) or once it was taken out again.
  struct RunAnalysis {
    std::string run_id;
    std::string analysis_id;
  };
  void record_run_analysis(std::string_view run_id, std::string_view analysis_id);
  void forget_run_analysis(std::string_view run_id, std::string_view analysis_id);
  // Those of runs that failed or are gone: a running one's are its own.
  std::vector<RunAnalysis> analyses_of_unfinished_runs() const;

 private:
  std::string now_text() const;

  std::string db_path_;
  PipelineStoreOptions options_;
};

// The one store of the process, on data_file("ostrel.db"); built once even under concurrent
// first calls, and tried again after a failed construction.
PipelineStore& get_pipeline_store();

}  // namespace ostrel::storage
