#pragma once
// Registered data sources under "/api/v1/datasources": listing, reading, creating, changing and
// deleting them, testing connections, synchronising their catalogs into the asset store and
// uploading database files. Every route asks for a signed-in, active caller; writes, tests and
// synchronisations also for the asset permission they need (editors and administrators).
#include <httplib.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/ingestion/core/workflow.hpp"
#include "ostrel/server/api/routing/router.hpp"
#include "ostrel/server/api/schemas/data_sources.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::server::api::routers::datasources {

inline constexpr const char* LOGGER_NAME = "ostrel.server.api.routers.datasources";
inline constexpr std::size_t DEFAULT_MAX_DATABASE_UPLOAD_BYTES = std::size_t{1} << 30;

struct DataSourceRouteOptions {
  ingestion::core::WorkflowRunner run_workflow =
      ingestion::core::default_workflow_runner(runtime::data_dir);
  std::size_t max_upload_bytes = DEFAULT_MAX_DATABASE_UPLOAD_BYTES;
};

routing::Router router(DataSourceRouteOptions options = {});

// "uploaded_databases" in the data directory, made when missing.
std::filesystem::path upload_dir();

struct DataSourceOutOptions {
  // A file source's path tells where the server keeps files: for those who may change sources.
  bool with_file_path = true;
};

// The reply record of a data source: no password, no service-account key; a file source's
// database without its path unless asked for.
Json datasource_to_out(const catalog::DataSource& record, DataSourceOutOptions options = {});

// The workflow's connector name of a data-source kind.
std::string datasource_type_to_ingestion_type(catalog::DataSourceType ds_type);

struct TestResult {
  bool success = false;
  std::string message{};
  double latency_ms = 0.0;
};

// Why a connection's fields are refused before anything is opened (a line break or NUL in a
// field, a file database outside the data directory); none when they may be used. Creating,
// changing, testing and synchronising a source ask the same question.
std::optional<std::string> connection_fields_refusal(const schemas::TestConnectionRequest& config);

// Never throws: every failure of a tester becomes a failed result.
TestResult test_connection_real(const schemas::TestConnectionRequest& config);
std::string get_driver_name(std::string_view datasource_type);

// The sync statistics of one harvest. A harvest that reports failure throws its errors.
Json run_sync_sync(const ingestion::core::IngestionConfig& ingestion_config,
                   const ingestion::core::WorkflowRunner& run_workflow);
void run_sync_background(ingestion::core::IngestionConfig ingestion_config,
                         std::string datasource_id, ingestion::core::WorkflowRunner run_workflow);

// The client's file name reduced to letters, numbers, ".", "_" and "-" ("database.db" if none).
std::string get_safe_filename(std::string_view filename);
// The name's extension by Python's splitext rule ("" when it has none).
std::string extension_of(std::string_view filename);

}  // namespace ostrel::server::api::routers::datasources
