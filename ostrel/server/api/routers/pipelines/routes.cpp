// The eight pipeline routes: thin layers over the pipeline store.
#include "ostrel/server/api/routers/ingestion_support/replies.hpp"
#include "ostrel/server/api/routers/pipelines/pipelines.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/api/schemas/pipelines.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/pipeline_store/pipeline_store.hpp"

namespace ostrel::server::api::routers::pipelines {
namespace {

using ingestion_support::current_user;
using ingestion_support::send_failure;
using ingestion_support::send_success;
using ingestion_support::SYNC_PERMISSION;
using ingestion_support::user_with;

// Passes each stored row through Record and back, so the reply has the shape the schema type
// writes rather than that of the raw row. Starting from Json::array() makes an empty result go out
// as [] and not as null.
template <class Record>
Json records_of(const std::vector<Json>& rows) {
  Json out = Json::array();
  for (const Json& row : rows) out.push_back(Record::from_json(row).to_json());
  return out;
}

void list_templates(const httplib::Request& req, httplib::Response& res) {
  // The returned user is not needed here. The call stands first so that a request it rejects by
  // throwing never reaches the store.
  current_user(req);
  send_success(
      res, "Success",
      records_of<schemas::PipelineTemplateOut>(storage::get_pipeline_store().list_templates()));
}

void list_pipelines(const httplib::Request& req, httplib::Response& res) {
  current_user(req);
  QueryReader query(req);
  storage::PipelineQuery filter;
  filter.status = query.text("status");
  filter.search = query.text("search");
  filter.skip = query.page_skip();
  filter.limit = query.page_limit(100);
  // Closes the reading of the query string once all four parameters have been taken, and before
  // the store is asked.
  query.finish();
  send_success(
      res, "Success",
      records_of<schemas::PipelineOut>(storage::get_pipeline_store().list_pipelines(filter)));
}

void get_pipeline(const httplib::Request& req, httplib::Response& res) {
  current_user(req);
  // matches[0] is the whole matched path, so the {id} part of the route is matches[1].
  auto pipeline = storage::get_pipeline_store().get_pipeline(req.matches[1].str());
  if (!pipeline) return send_failure(res, 404, "Pipeline not found");
  send_success(res, "Success", schemas::PipelineOut::from_json(*pipeline).to_json());
}

void create_pipeline(const httplib::Request& req, httplib::Response& res) {
  const auto user = user_with(req, SYNC_PERMISSION);
  const auto body = read_body<schemas::PipelineCreate>(req);
  storage::PipelineStore& store = storage::get_pipeline_store();
  // Both references are looked up before anything is written. They come from the body and not from
  // the path, so an unknown one is a 400 rather than a 404. If both are unknown, only the template
  // is reported.
  if (!store.get_template(body.templateId)) {
    return send_failure(res, 400, "Template not found: " + body.templateId);
  }
  if (!storage::get_datasource_store().get_datasource(body.dataSourceId)) {
    return send_failure(res, 400, "Data source not found: " + body.dataSourceId);
  }
  // Designated initializers must keep the order in which the fields are declared. The creator is
  // taken from the authenticated user, never from the body.
  auto created = store.create_pipeline({.name = body.name,
                                        .description = body.description,
                                        .data_source_id = body.dataSourceId,
                                        .template_id = body.templateId,
                                        .schedule = body.schedule,
                                        .config = body.config,
                                        .created_by = user.id});
  // An empty result from the store is still answered as a success, with null as its data.
  send_success(res, "Pipeline created successfully",
               created ? schemas::PipelineOut::from_json(*created).to_json() : Json(nullptr));
}

void update_pipeline(const httplib::Request& req, httplib::Response& res) {
  user_with(req, SYNC_PERMISSION);
  const std::string id = req.matches[1].str();
  // The body is parsed before the id is looked up, so a body that fails to parse is turned down
  // even when the pipeline does not exist.
  const auto body = read_body<schemas::PipelineUpdate>(req);
  storage::PipelineStore& store = storage::get_pipeline_store();
  if (!store.get_pipeline(id)) return send_failure(res, 404, "Pipeline not found");
  auto updated = store.update_pipeline(id, {.name = body.name,
                                            .description = body.description,
                                            .schedule = body.schedule,
                                            .config = body.config});
  send_success(res, "Pipeline updated successfully",
               updated ? schemas::PipelineOut::from_json(*updated).to_json() : Json(nullptr));
}

void delete_pipeline(const httplib::Request& req, httplib::Response& res) {
  user_with(req, SYNC_PERMISSION);
  const std::string id = req.matches[1].str();
  storage::PipelineStore& store = storage::get_pipeline_store();
  // The lookup separates the two failures: an unknown id ends here as a 404, while a false from
  // delete_pipeline after a successful lookup becomes a 500.
  if (!store.get_pipeline(id)) return send_failure(res, 404, "Pipeline not found");
  if (store.delete_pipeline(id)) return send_success(res, "Pipeline deleted successfully");
  send_failure(res, 500, "Failed to delete pipeline");
}

void list_pipeline_runs(const httplib::Request& req, httplib::Response& res) {
  current_user(req);
  const std::string id = req.matches[1].str();
  QueryReader query(req);
  storage::RunPage page;
  page.skip = query.page_skip();
  page.limit = query.page_limit(50);
  query.finish();
  storage::PipelineStore& store = storage::get_pipeline_store();
  // Tells an unknown pipeline, which gets a 404, from a known one that has no runs yet, which gets
  // an empty list.
  if (!store.get_pipeline(id)) return send_failure(res, 404, "Pipeline not found");
  send_success(res, "Success", records_of<schemas::PipelineRunOut>(store.list_runs(id, page)));
}

// Claims a run in the store, hands the work to a background task and replies at once with the new
// run record. The reply therefore says only that the run started; its outcome is written to the
// store later by the task.
void run_pipeline(const httplib::Request& req, httplib::Response& res,
                  const PipelineRouteOptions& options) {
  // The run harvests with the data source's stored credentials on behalf of this caller.
  const auto user = user_with(req, SYNC_PERMISSION);
  const std::string id = req.matches[1].str();
  storage::PipelineStore& store = storage::get_pipeline_store();
  auto pipeline = store.get_pipeline(id);
  if (!pipeline) return send_failure(res, 404, "Pipeline not found");
  // Must come before the task starts, because the task needs the run's id and reports its outcome
  // under it.
  auto run = store.create_run_and_set_running(id);
  if (!run) {
    // No run can mean that the pipeline went away after the first lookup or that another run holds
    // it. Looking it up again picks between 404 and 400.
    if (!store.get_pipeline(id)) return send_failure(res, 404, "Pipeline not found");
    return send_failure(res, 400, "Pipeline is already running");
  }
  const std::string run_id = (*run)["id"].get<std::string>();
  try {
    // The pipeline is passed by value as it was read above, so later edits to the stored record do
    // not reach this run.
    execute_pipeline_run_background(id, run_id, *pipeline, user.id, options.run_workflow);
  } catch (const std::exception& error) {
    // A run that never started must not hold its pipeline "running".
    store.complete_run(run_id, {.status = "failed", .error_message = error.what()});
    store.update_pipeline_status(id, "failed");
    // Rethrowing skips the success reply below and leaves the error to the code that called this
    // handler.
    throw;
  }
  send_success(res, "Pipeline run started", schemas::PipelineRunOut::from_json(*run).to_json());
}

}  // namespace

routing::Router router(PipelineRouteOptions options) {
  routing::Router out("/v1", "pipelines");
  out.get("/pipeline-templates", list_templates);
  out.get("/pipelines", list_pipelines);
  out.get("/pipelines/{id}", get_pipeline);
  out.post("/pipelines", create_pipeline);
  out.put("/pipelines/{id}", update_pipeline);
  out.del("/pipelines/{id}", delete_pipeline);
  out.get("/pipelines/{id}/runs", list_pipeline_runs);
  // The options are captured by value because the handler outlives this function's parameter; a
  // reference would dangle once router() returns.
  out.post("/pipelines/{id}/run", [options](const httplib::Request& req, httplib::Response& res) {
    run_pipeline(req, res, options);
  });
  return out;
}

}  // namespace ostrel::server::api::routers::pipelines
