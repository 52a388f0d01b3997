/*
 * Answers read queries on a graph store whose file the request names. Each handler checks for an
 * active user, reads its query values, calls finish, and then hands a small lambda to with_store,
 * which opens the file for that one call and closes it again. The rows that come back are put into
 * response schemas and sent as JSON. No store stays open between requests.
 */
#include "ostrel/server/api/routers/projects.hpp"

#include <memory>
#include <string>

#include "ostrel/lineage/exporters/analyze_response.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/api/routers/store_path.hpp"
#include "ostrel/server/api/schemas/analysis.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"

namespace ostrel::server::api::routers::projects {
namespace {

using schemas::AnalysisSummaryOut;
using storage::KuzuBackend;

// Runs `work` on the open store and closes it afterwards, also when `work` fails. A store that
// does not exist reads as empty: reading must not create one.
template <class Work>
auto with_store(const std::string& db_path, Work work)
    -> decltype(work(std::declval<KuzuBackend&>())) {
  // Without a path the braces value-initialise whatever type work returns, so that type needs a
  // default constructor. The client then gets an empty list, not a 404.
  const std::optional<std::filesystem::path> path = existing_store_path_inside_data_dir(db_path);
  if (!path) return {};
  auto backend = std::make_unique<KuzuBackend>(path->string());
  // Destruction runs in reverse order: reading ends first, then closer calls close, then backend
  // is freed. Keep the declarations in this order, or the store would be closed while the read
  // scope still exists.
  struct Closer {
    KuzuBackend& store;
    ~Closer() { store.close(); }
  } closer{*backend};
  // Its statements share one hold: they do not each wait behind a run's save.
  const storage::kuzu::ReadScope reading(backend->connection());
  // The result outlives the store, so it must own its data; a reference or view into the store
  // would dangle.
  return work(*backend);
}

void list_projects(const httplib::Request& req, httplib::Response& res) {
  // Called only to refuse callers who are not active users; nothing below depends on who the
  // caller is.
  server::auth::core::get_current_active_user(req);
  QueryReader query(req);
  const std::string db_path = query.required_text("db_path");
  // Has to precede with_store: a missing db_path reads as an empty string until finish throws.
  query.finish();
  auto projects = with_store(db_path, [](KuzuBackend& store) { return store.list_project_ids(); });
  send_json(res, schemas::ProjectListResponse{.projects = std::move(projects)}.to_json());
}

void list_analyses(const httplib::Request& req, httplib::Response& res) {
  server::auth::core::get_current_active_user(req);
  const std::string project = req.matches[1];
  QueryReader query(req);
  const std::string db_path = query.required_text("db_path");
  query.finish();
  auto summaries =
      with_store(db_path, [&](KuzuBackend& store) { return store.list_analyses(project); });
  schemas::ProjectAnalysesResponse response{.project = project};
  for (const storage::AnalysisSummary& summary : summaries) {
    response.analyses.push_back(AnalysisSummaryOut{.id = summary.id,
                                                   .project_id = summary.project_id,
                                                   .dialect = summary.dialect,
                                                   .sql_preview = summary.sql_preview,
                                                   .created_at = summary.created_at,
                                                   .node_count = summary.node_count,
                                                   .edge_count = summary.edge_count,
                                                   .warning_count = summary.warning_count});
  }
  send_json(res, response.to_json());
}

void query_lineage(const httplib::Request& req, httplib::Response& res) {
  server::auth::core::get_current_active_user(req);
  const std::string project = req.matches[1];
  QueryReader query(req);
  const std::string fqn = query.required_text("fqn");
  const std::string direction = query.text_or("direction", "upstream");
  // No bounds are given, so negative depths pass; -1 stands in for an absent parameter and reaches
  // the store unchanged.
  const int depth = query.integer_or("depth", -1);
  const std::string db_path = query.required_text("db_path");
  query.finish();
  // Checked after finish, so missing values are reported first: direction=up without fqn gives the
  // 422 list, and with all required values present it gives this 400. The lambda below relies on
  // the check, since it treats anything but upstream as downstream.
  if (direction != "upstream" && direction != "downstream") {
    throw HttpError(400, "direction must be 'upstream' or 'downstream'");
  }
  auto nodes = with_store(db_path, [&](KuzuBackend& store) {
    return direction == "upstream" ? store.get_upstream(fqn, project, depth)
                                   : store.get_downstream(fqn, project, depth);
  });
  schemas::LineageQueryResponse response{.fqn = fqn, .direction = direction};
  for (const ostrel::lineage::LineageNode& node : nodes)
    response.nodes.push_back(ostrel::lineage::exporters::node_out(node));
  send_json(res, response.to_json());
}

}  // namespace

// The handlers read {project} as matches[1], so a placeholder added before it would shift that
// index.
routing::Router router() {
  routing::Router out("/projects", "projects");
  out.get("", list_projects, {.name = "list_projects"});
  out.get("/{project}/analyses", list_analyses, {.name = "list_analyses"});
  out.get("/{project}/lineage", query_lineage, {.name = "query_lineage"});
  return out;
}

}  // namespace ostrel::server::api::routers::projects
