#pragma once
// Pipelines under "/api/v1": templates, pipelines of one data source each, their runs, and the
// run itself: a harvest on a background thread, a metadata snapshot of the catalog and the
// lineage of the harvested views. Every route asks for a signed-in, active caller.
#include <httplib.h>

#include <stdexcept>
#include <string>

#include "ostrel/catalog/models/data_source_type.hpp"
#include "ostrel/ingestion/core/workflow.hpp"
#include "ostrel/server/api/routing/router.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::server::api::routers::pipelines {

inline constexpr const char* LOGGER_NAME = "ostrel.server.api.routers.pipelines";

struct PipelineRouteOptions {
  ingestion::core::WorkflowRunner run_workflow =
      ingestion::core::default_workflow_runner(runtime::data_dir);
};

routing::Router router(PipelineRouteOptions options = {});

// Starts the run's thread and returns at once.
void execute_pipeline_run_background(std::string pipeline_id, std::string run_id, Json pipeline,
                                     std::string user_id,
                                     ingestion::core::WorkflowRunner run_workflow);

// A run that ended because the server is stopping.
class RunStopped : public std::runtime_error {
 public:
  RunStopped() : std::runtime_error("The server stopped during the run") {}
};

// Resolves every view of this data source in the catalog and saves each graph as an analysis
// of the data source's project, then a lineage snapshot of the totals. The analyses land
// together: a run that fails or stops (RunStopped, between two views) takes out what it saved.
void analyze_and_save_lineage(const Json& pipeline, const std::string& run_id,
                              const std::string& user_id, catalog::DataSourceType dialect_type,
                              const std::optional<std::string>& metadata_snapshot_id);

// Takes out of the graph store what runs that never finished saved there (a server killed during
// a run leaves them): the server's start does it before any run, stale runs failed first. A graph
// store another process holds is left for the next start.
void remove_analyses_of_unfinished_runs();

std::string datasource_type_to_ingestion_type(catalog::DataSourceType ds_type);

// The view's own statement when it already is a CREATE ... VIEW, else CREATE VIEW around it.
std::string view_statement(const std::string& view_name, const std::string& sql);

struct ViewName {
  std::string database{};
  std::string schema{};
  std::string name{};
};
// The part after the data-source prefix ("::"), split into layers; a two-part name follows the
// dialect's hierarchy.
ViewName split_view_fqn(const std::string& fqn, const std::string& dialect);

}  // namespace ostrel::server::api::routers::pipelines
