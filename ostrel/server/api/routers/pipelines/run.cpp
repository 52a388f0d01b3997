// A pipeline run on its own thread: harvest, metadata snapshot, outcome, lineage. Every way out
// of the thread leaves the run and the pipeline finished, never "running".
#include "ostrel/server/api/routers/datasources/datasources.hpp"
#include "ostrel/server/api/routers/ingestion_support/asset_summary.hpp"
#include "ostrel/server/api/routers/ingestion_support/background_tasks.hpp"
#include "ostrel/server/api/routers/ingestion_support/harvest_prefix.hpp"
#include "ostrel/server/api/routers/pipelines/pipelines.hpp"
#include "ostrel/server/api/routers/without_paths.hpp"
#include "ostrel/server/source_access/source_address.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/pipeline_store/pipeline_store.hpp"
#include "ostrel/storage/snapshot_store/snapshot_store.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::server::api::routers::pipelines {
namespace {

using ingestion::core::IngestionConfig;
using ingestion::core::IngestionResult;

// Reads a required field as text. A missing key and a null value both throw, with the quoted key
// as the message, such as 'dataSourceId'. A value that is not a string is written out as JSON, so
// the number 42 gives "42", while an empty string is returned as it is.
std::string text_field(const Json& map, const char* key) {
  auto found = map.find(key);
  if (found == map.end() || found->is_null()) throw MissingKey(std::string("'") + key + "'");
  return found->is_string() ? found->get<std::string>() : found->dump();
}

// Turns an empty string into no value, so that a run without a user id leaves the snapshot's
// creator unset instead of blank.
std::optional<std::string> non_empty(const std::string& value) {
  return value.empty() ? std::nullopt : std::optional<std::string>(value);
}

// The eleven collections a run counts.
std::int64_t counted_assets(const IngestionResult& result) {
  std::size_t total = 0;
  // The list holds pointers, so no collection is copied. All entries must have the same type for
  // the loop to compile. One database, one schema, three tables and twelve columns, with the rest
  // empty, count as 17.
  for (const auto* list :
       {&result.databases, &result.schemas, &result.tables, &result.columns, &result.views,
        &result.materialized_views, &result.procedures, &result.functions, &result.triggers,
        &result.indexes, &result.constraints}) {
    total += list->size();
  }
  return static_cast<std::int64_t>(total);
}

// The function object that runs on the background thread. It owns everything it needs, since the
// request that started it may be over by then. execute() does the work in order, and its failures
// end in _fail_run, which records them.
class PipelineRun {
 public:
  PipelineRun(std::string pipeline_id, std::string run_id, Json pipeline, std::string user_id,
              ingestion::core::WorkflowRunner run_workflow)
      : pipeline_id_(std::move(pipeline_id)),
        run_id_(std::move(run_id)),
        pipeline_(std::move(pipeline)),
        user_id_(std::move(user_id)),
        run_workflow_(std::move(run_workflow)),
        log_(logging_config::logger(LOGGER_NAME)) {}

  // The last net around execute(). The second handler matters for thrown values that do not derive
  // from std::exception, which the handlers inside execute() let through.
  void operator()() {
    try {
      execute();
    } catch (const std::exception& error) {
      log_->error("Pipeline run {} failed: {}", run_id_, error.what());
      _fail_run(error.what());
    } catch (...) {
      _fail_run("unknown error");
    }
  }

 private:
  void execute() {
    // These three are declared outside the try because the later stages use them. The MYSQL value
    // is only a placeholder: every path that goes on past the try has replaced it with the
    // record's type.
    std::optional<IngestionResult> result;
    catalog::DataSourceType ds_type = catalog::DataSourceType::MYSQL;
    std::string datasource_id;
    try {
      datasource_id = text_field(pipeline_, "dataSourceId");
      auto found =
          storage::get_datasource_store().get_datasource_with_decrypted_password(datasource_id);
      if (!found) return _fail_run("Data source not found");
      const auto& [record, password] = *found;
      ds_type = record.type;
      // The address is checked before the password goes into a config and before the workflow
      // runs, so a refused source is not harvested. The refusal text becomes the run's error.
      if (auto refusal =
              source_access::source_address_refusal(lineage::to_string(record.type), record.host)) {
        return _fail_run(*refusal);
      }
      IngestionConfig config;
      config.source = {.type = datasource_type_to_ingestion_type(record.type),
                       .host = record.host,
                       .port = record.port,
                       .database = record.database,
                       .username = record.username,
                       .password = password,
                       .connection_params = record.connection_params};
      Json sink = Json::object();
      sink["db_path"] = runtime::data_file("ostrel.db").string();
      sink["clear_before_sync"] = true;
      sink["datasource_prefix"] = ingestion_support::harvest_prefix(record);
      config.sinks.push_back({.type = "asset_store", .config = std::move(sink)});
      // Blocks this thread until the harvest ends. The snapshot below reads the catalog, so it has
      // to come after this call.
      result = run_workflow_(config);
      if (!result->success) {
        // Joins the errors into one message: "timeout" and "denied" give "timeout; denied". If no
        // text results, a fixed sentence stands in. Throwing sends a reported failure down the
        // same path as an exception from the workflow.
        std::string errors;
        for (const std::string& error : result->errors)
          errors += (errors.empty() ? "" : "; ") + error;
        throw std::runtime_error(errors.empty() ? "the harvest reported failure" : errors);
      }
      // Warnings do not fail the run. They are logged here, and their number is stored below as
      // changes_detected.
      for (const std::string& warning : result->warnings) {
        log_->warn("Pipeline run {}: {}", run_id_, warning);
      }
    } catch (const std::exception& error) {
      log_->error("Pipeline run {} failed: {}", run_id_, error.what());
      return _fail_run(error.what());
    }

    const std::int64_t total_assets = counted_assets(*result);
    const auto changes_detected = static_cast<std::int64_t>(result->warnings.size());
    std::optional<std::string> snapshot_id;
    // A snapshot that cannot be made does not fail the run. An exception is only logged,
    // snapshot_id stays empty, the lineage step is skipped and the run can still finish as
    // succeeded.
    try {
      storage::SnapshotOrigin origin{
          .pipeline_id = pipeline_id_,
          .pipeline_run_id = run_id_,
          .datasource_id = datasource_id,
          .created_by = non_empty(user_id_),
          .summary = "Pipeline run — " + std::to_string(total_assets) + " assets extracted"};
      auto snapshot = storage::get_snapshot_store().create_snapshot(
          ingestion_support::catalog_summaries(), origin);
      if (snapshot) snapshot_id = (*snapshot)["id"].get<std::string>();
      log_->info("Metadata snapshot created for pipeline run {}", run_id_);
    } catch (const std::exception& error) {
      log_->warn("Failed to create snapshot for run {}: {}", run_id_, error.what());
    }

    // The run has succeeded only once its lineage is saved too.
    if (snapshot_id) {
      try {
        analyze_and_save_lineage(pipeline_, run_id_, user_id_, ds_type, snapshot_id);
      } catch (const RunStopped& stopped) {
        log_->warn("Pipeline run {} stopped: {}", run_id_, stopped.what());
        // A stopped run keeps its own reason as the error, unlike the other lineage failures
        // below.
        return _fail_run(stopped.what());
      } catch (const std::exception& error) {
        log_->error("Failed to save the lineage of run {}: {}", run_id_, error.what());
        // The stored error is a fixed sentence; the actual cause goes only to the log.
        return _fail_run("Lineage could not be saved");
      }
    }

    try {
      storage::PipelineStore& store = storage::get_pipeline_store();
      // The run is closed before the pipeline's status changes. If either write throws, _fail_run
      // tries to mark both as failed.
      store.complete_run(run_id_, {.status = "succeeded",
                                   .assets_extracted = total_assets,
                                   .changes_detected = changes_detected,
                                   .snapshot_id = snapshot_id});
      store.update_pipeline_status(pipeline_id_, "succeeded");
    } catch (const std::exception& error) {
      log_->error("CRITICAL: Failed to finalize successful run {}: {}", run_id_, error.what());
      return _fail_run(error.what());
    }
    log_->info("Pipeline run {} completed: {} assets extracted", run_id_, total_assets);
  }

  // Records the failure on the run and then on the pipeline. Each write has its own try, so an
  // error in the first does not keep the second from being attempted. Paths are taken out of the
  // stored message here, for every caller, while the log lines written before the call keep the
  // full text.
  void _fail_run(const std::string& error_msg) {
    try {
      storage::get_pipeline_store().complete_run(
          run_id_, {.status = "failed", .error_message = without_paths(error_msg)});
    } catch (const std::exception& error) {
      log_->error("CRITICAL: Failed to mark run {} as failed: {}", run_id_, error.what());
    }
    try {
      storage::get_pipeline_store().update_pipeline_status(pipeline_id_, "failed");
    } catch (const std::exception& error) {
      log_->error("CRITICAL: Failed to update pipeline {} status: {}", pipeline_id_, error.what());
    }
  }

  std::string pipeline_id_;
  std::string run_id_;
  // The record as it was when the run was requested; the data source id is read from this copy.
  Json pipeline_;
  std::string user_id_;
  ingestion::core::WorkflowRunner run_workflow_;
  std::shared_ptr<spdlog::logger> log_;
};

}  // namespace

std::string datasource_type_to_ingestion_type(catalog::DataSourceType ds_type) {
  return datasources::datasource_type_to_ingestion_type(ds_type);
}

// Takes its arguments by value and moves them into the task, so nothing on the thread refers back
// to the caller's variables. If starting the task throws, the exception reaches the caller, which
// then has to close the run itself; once started, PipelineRun does that.
void execute_pipeline_run_background(std::string pipeline_id, std::string run_id, Json pipeline,
                                     std::string user_id,
                                     ingestion::core::WorkflowRunner run_workflow) {
  ingestion_support::start_background_task(PipelineRun(std::move(pipeline_id), std::move(run_id),
                                                       std::move(pipeline), std::move(user_id),
                                                       std::move(run_workflow)));
}

}  // namespace ostrel::server::api::routers::pipelines
