// Synchronisation: one harvest of a data source into the asset store, in the request or on a
// background thread, recorded as the data source's status.
#include "ostrel/server/api/routers/datasources/handlers.hpp"
#include "ostrel/server/api/routers/ingestion_support/background_tasks.hpp"
#include "ostrel/server/api/routers/ingestion_support/harvest_prefix.hpp"
#include "ostrel/server/api/routers/ingestion_support/query_values.hpp"
#include "ostrel/server/api/routers/ingestion_support/replies.hpp"
#include "ostrel/server/api/routers/without_paths.hpp"
#include "ostrel/server/source_access/source_address.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/pyrepr.hpp"

namespace ostrel::server::api::routers::datasources {
namespace {

using ingestion::core::IngestionConfig;
using ingestion::core::IngestionResult;

// Keeps a missing username distinct from an empty one when it is logged.
Json repr_json(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Log lines go through this so that they tell whether a password was present without showing it. A
// missing and an empty password both give "EMPTY".
std::string set_or_empty(const std::optional<std::string>& password) {
  return password && !password->empty() ? "SET" : "EMPTY";
}

// The password arrives decrypted and stays readable in the returned configuration, so log single
// fields of it and never the whole object.
IngestionConfig build_config(const catalog::DataSource& record,
                             const std::optional<std::string>& password) {
  IngestionConfig config;
  config.source = {.type = datasource_type_to_ingestion_type(record.type),
                   .host = record.host,
                   .port = record.port,
                   .database = record.database,
                   .username = record.username,
                   .password = password,
                   .connection_params = record.connection_params};
  Json sink = Json::object();
  sink["db_path"] = "data/ostrel.db";
  sink["clear_before_sync"] = true;
  sink["datasource_prefix"] = ingestion_support::harvest_prefix(record);
  config.sinks.push_back({.type = "asset_store", .config = std::move(sink)});
  return config;
}

// A missing parameter means a sync within the request. A value that cannot be read as a boolean
// ends in an exception, so the dereference at the end is reached only with a value.
bool background_flag(const httplib::Request& req) {
  if (!req.has_param("background")) return false;
  auto value = ingestion_support::parse_bool(req.get_param_value("background"));
  if (!value) {
    ingestion_support::throw_query_error("background", "bool_parsing",
                                         "Input should be a valid boolean, unable to interpret "
                                         "input");
  }
  return *value;
}

}  // namespace

// Runs the harvest on the calling thread, both for the request and for the background task. A
// result that reports failure is turned into an exception, so callers handle it in the same place
// as a runner that throws.
Json run_sync_sync(const IngestionConfig& ingestion_config,
                   const ingestion::core::WorkflowRunner& run_workflow) {
  const IngestionResult result = run_workflow(ingestion_config);
  if (!result.success) {
    std::string errors;
    // Errors "a" and "b" become "a; b". With no error text at all, a fixed sentence is thrown so
    // that the reply is never left without a reason.
    for (const std::string& error : result.errors) {
      if (!errors.empty()) errors += "; ";
      errors += error;
    }
    throw std::runtime_error(errors.empty() ? "the harvest reported failure" : errors);
  }
  // Warnings are logged but do not fail the sync or appear in the statistics.
  for (const std::string& warning : result.warnings) {
    logging_config::logger(LOGGER_NAME)->warn("Sync warning: {}", warning);
  }
  Json stats = Json::object();
  // sync_datasource reads several of these keys back by name for its log line and message, so a
  // renamed key has to change there too.
  stats["total_assets"] = result.total();
  stats["databases"] = result.databases.size();
  stats["schemas"] = result.schemas.size();
  stats["tables"] = result.tables.size();
  stats["columns"] = result.columns.size();
  stats["views"] = result.views.size();
  stats["materialized_views"] = result.materialized_views.size();
  stats["procedures"] = result.procedures.size();
  stats["functions"] = result.functions.size();
  stats["triggers"] = result.triggers.size();
  stats["indexes"] = result.indexes.size();
  stats["constraints"] = result.constraints.size();
  stats["duration_ms"] = result.duration_ms;
  // True whenever this line is reached, since a failed result has thrown above.
  stats["success"] = result.success;
  return stats;
}

// The arguments are taken by value and moved into the task, because it can still be running after
// the request and everything it refers to are gone.
void run_sync_background(IngestionConfig ingestion_config, std::string datasource_id,
                         ingestion::core::WorkflowRunner run_workflow) {
  ingestion_support::start_background_task([config = std::move(ingestion_config),
                                            id = std::move(datasource_id),
                                            run = std::move(run_workflow)] {
    storage::DataSourceStore& store = storage::get_datasource_store();
    try {
      run_sync_sync(config, run);
      store.update_last_connected(id, true);
    } catch (const std::exception&) {
      // The client already has its answer by now, so the outcome is passed on through the stored
      // status alone.
      store.update_last_connected(id, false);
    }
  });
}

void sync_datasource(const httplib::Request& req, httplib::Response& res,
                     const DataSourceRouteOptions& options) {
  // Called for the permission check only; the user is not needed here. It comes first, so a caller
  // without the permission does not learn whether the id exists.
  ingestion_support::user_with(req, ingestion_support::SYNC_PERMISSION);
  const bool background = background_flag(req);
  const std::string id = req.matches[1].str();
  auto log = logging_config::logger(LOGGER_NAME);
  storage::DataSourceStore& store = storage::get_datasource_store();
  auto found = store.get_datasource_with_decrypted_password(id);
  if (!found) {
    log->warn("Sync requested for non-existent datasource: {}", id);
    return ingestion_support::send_failure(res, 404, "Data source not found");
  }
  // These names refer into the optional above, which therefore has to live as long as they are
  // used.
  const auto& [record, password] = *found;
  // The rules may have changed since the source was made, and a name may now resolve elsewhere.
  if (auto refusal =
          source_access::source_address_refusal(lineage::to_string(record.type), record.host)) {
    // Returning before the try block leaves the stored status as it was: a refused address is not
    // recorded as a failed connection.
    return ingestion_support::send_failure(res, 400, *refusal);
  }
  log->info("Starting sync for datasource '{}'", record.name);
  // The stored fields are logged here and the translated ones below, so a Redshift source shows
  // its own type first and "postgresql" second.
  log->info("  Datasource raw fields: type={} host={} port={} database={} username={} password={}",
            lineage::to_string(record.type), py_repr(record.host), py_repr(record.port),
            py_repr(record.database), py_repr(repr_json(record.username)), set_or_empty(password));
  try {
    IngestionConfig config = build_config(record, password);
    // A reference into the configuration, which must not be used once the background branch has
    // moved that away.
    const auto& source = config.source;
    log->info("  SourceConfig: type={} host={} port={} database={} username={} password={}",
              source.type, py_repr(source.host), py_repr(source.port), py_repr(source.database),
              py_repr(repr_json(source.username)), set_or_empty(source.password));
    if (background) {
      run_sync_background(std::move(config), id, options.run_workflow);
      // Sent without waiting for the harvest; "running" says nothing about its result, which
      // run_sync_background records later.
      return ingestion_support::send_success(res, "Sync started in background",
                                             {{"datasource_id", id}, {"status", "running"}});
    }
    Json stats = run_sync_sync(config, options.run_workflow);
    // Still inside the try block: if this or building the reply throws, the catch below records
    // the source as failed.
    store.update_last_connected(id, true);
    log->info("Sync completed for '{}': {} assets (tables={}, views={}, columns={}, duration={}ms)",
              record.name, stats["total_assets"].get<std::int64_t>(),
              stats["tables"].get<std::int64_t>(), stats["views"].get<std::int64_t>(),
              stats["columns"].get<std::int64_t>(),
              static_cast<std::int64_t>(stats["duration_ms"].get<double>()));
    const std::string message =
        "Sync completed: " + std::to_string(stats["total_assets"].get<std::int64_t>()) +
        " assets extracted";
    // Moves the statistics out, so the log line and the message that read them have to come before
    // it.
    Json data = {{"datasource_id", id}, {"status", "completed"}, {"stats", std::move(stats)}};
    ingestion_support::send_success(res, message, std::move(data));
  } catch (const std::exception& error) {
    log->error("Sync failed for datasource '{}': {}", record.name, error.what());
    store.update_last_connected(id, false);
    // The log keeps the full error text, while the client gets it with paths taken out.
    ingestion_support::send_failure(res, 500, "Sync failed: " + without_paths(error.what()));
  }
}

}  // namespace ostrel::server::api::routers::datasources
