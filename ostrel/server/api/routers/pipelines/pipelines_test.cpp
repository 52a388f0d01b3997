// Pipelines over HTTP with the real stores and graph store: the whole path from an uploaded
// SQLite file to the saved lineage of its view, and every way a run ends.
#include "ostrel/server/api/routers/pipelines/pipelines.hpp"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <set>
#include <thread>

#include "ostrel/server/api/routers/datasources/datasources.hpp"
#include "ostrel/server/api/routers/ingestion_support/background_tasks.hpp"
#include "ostrel/server/api/routers/ingestion_support/lineage_sources.hpp"
#include "ostrel/server/api/routers/ingestion_support/testing/ingestion_server.hpp"
#include "ostrel/server/api/routers/lineage/lineage.hpp"
#include "ostrel/server/api/routers/projects.hpp"
#include "ostrel/server/api/routers/snapshots/snapshots.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/lineage_snapshot_store.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::server::api::routers::pipelines {
namespace {

namespace fs = std::filesystem;
using ingestion::core::IngestionConfig;
using ingestion::core::IngestionResult;
using ingestion_support::testing::Account;

// Runs the real routes and stores behind a test server, with the harvest as the one replaceable
// step. Tests either let it read a real file or put views straight into the catalog and stub it.
class PipelineRoutes : public ingestion_support::testing::IngestionServer {
 protected:
  std::vector<routing::Router> routers() override {
    auto runner = [this](const IngestionConfig& config) {
      // The stub is looked up at each call, not when the routers are built, so a test can change
      // it between runs on the same server.
      if (workflow_) return workflow_(config);
      return ingestion::core::default_workflow_runner(runtime::data_dir)(config);
    };
    lineage::LineageRouteDependencies lineage_deps{
        .current_user =
            [](const httplib::Request& req) { auth::core::get_current_active_user(req); },
        .list_datasources = ingestion_support::registered_datasources(),
        .catalog_asset_type = ingestion_support::catalogued_asset_type()};
    // Source syncs and pipeline runs get the same runner, so one stub covers both.
    return {datasources::router({.run_workflow = runner}),
            pipelines::router({.run_workflow = runner}), snapshots::router(),
            lineage::router(lineage_deps), projects::router()};
  }

  // Puts a view in the catalog as if it had been harvested. The query and the DDL are given
  // separately, so a test can leave either empty and see which one the lineage uses.
  static void put_view(const std::string& fqn, const std::string& query, const std::string& ddl) {
    catalog::ViewAsset view;
    view.fqn = view.id = fqn;
    view.type = catalog::AssetType::VIEW;
    // The name is what follows the last dot; without a dot, rfind gives npos, and adding 1 wraps
    // to 0, so the whole text is the name.
    view.name = fqn.substr(fqn.rfind('.') + 1);
    view.view_definition = query;
    view.ddl = ddl;
    storage::get_asset_store().upsert_asset(view);
  }

  std::string create_source(const std::string& type, const std::string& database) {
    auto res =
        call("POST", "/api/v1/datasources", editor_,
             {{"name", "src"}, {"type", type}, {"host", "127.0.0.1"}, {"database", database}});
    return body(res)["data"]["id"];
  }

  std::string create_pipeline(const std::string& source) {
    auto res = call("POST", "/api/v1/pipelines", editor_,
                    {{"name", "p"}, {"dataSourceId", source}, {"templateId", "pt1"}});
    // The message is checked because these routes report failures inside the reply body; the id
    // read next exists only after a success.
    EXPECT_EQ(body(res)["message"], "Pipeline created successfully") << res->body;
    return body(res)["data"]["id"];
  }

  // Starts a run, waits for it and returns the run as listed.
  Json run_to_end(const std::string& pipeline) {
    Json started = body(call("POST", "/api/v1/pipelines/" + pipeline + "/run", editor_));
    EXPECT_EQ(started["message"], "Pipeline run started") << started;
    EXPECT_EQ(started["data"]["status"], "running");
    // The run works on its own thread. Waiting here means that the status read next is the final
    // one and that no run is still using the stub when the test changes it.
    ingestion_support::wait_for_background_tasks();
    // The first entry is taken as the run just made, so tests that run a pipeline several times
    // rely on the newest being listed first.
    return body(call("GET", "/api/v1/pipelines/" + pipeline + "/runs", viewer_))["data"][0];
  }

  std::string pipeline_status(const std::string& pipeline) {
    return body(call("GET", "/api/v1/pipelines/" + pipeline, viewer_))["data"]["status"];
  }

  // Empty means the real harvest. The run's thread reads it without a lock, so set it only while
  // no run is in progress.
  std::function<IngestionResult(const IngestionConfig&)> workflow_;
};

// Follows one file through upload, sync, pipeline run, snapshot, saved graph and lineage replies.
// Each stage uses ids or names the stage before it produced, so the first failing check usually
// shows where the chain broke.
TEST_F(PipelineRoutes, FromAnUploadedSqliteFileToTheLineageOfItsView) {
  const fs::path scratch = ingestion_support::testing::DataDirEnvironment::path() / "scratch.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE orders (id INTEGER, amount REAL);"
                         "CREATE VIEW v AS SELECT id, amount * 2 AS a2 FROM orders;"
                         // A view over a table dropped since: it no longer reads.
                         "CREATE TABLE gone (x INTEGER);"
                         "CREATE VIEW broken AS SELECT x FROM gone;"
                         "DROP TABLE gone;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::ifstream in(scratch, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});

  httplib::Client c = client();
  // The file is uploaded under another name than it has on disk, so the checks below can tell
  // which name the catalog took.
  auto uploaded = c.Post("/api/v1/datasources/upload", auth(editor_),
                         httplib::MultipartFormDataItems{{"file", bytes, "shop.db", ""}});
  ASSERT_EQ(uploaded->status, 200) << uploaded->body;
  // The path the server stored the file under becomes the source's database. The catalog names
  // must not show it.
  const std::string path = body(uploaded)["data"]["filepath"];
  const std::string source = create_source("sqlite", path);
  Json tested = body(call("POST", "/api/v1/datasources/" + source + "/test", editor_));
  EXPECT_EQ(tested["message"], "SQLite connection successful");
  Json synced = body(call("POST", "/api/v1/datasources/" + source + "/sync", editor_));
  EXPECT_EQ(synced["success"], true) << synced;
  // The catalog names the assets by the file as it was uploaded, never by the server's folders.
  ASSERT_TRUE(storage::get_asset_store().get_asset("shop.db::main.v"));
  EXPECT_TRUE(storage::get_asset_store().get_asset("shop.db::main.orders"));
  EXPECT_FALSE(storage::get_asset_store().get_asset("shop.db::main.broken"));
  for (const storage::AssetPtr& asset : storage::get_asset_store().list_assets({.limit = -1})) {
    EXPECT_FALSE(asset->fqn.starts_with(path)) << asset->fqn;
  }

  const std::string pipeline = create_pipeline(source);
  const Json run = run_to_end(pipeline);
  EXPECT_EQ(run["status"], "succeeded") << run;
  EXPECT_EQ(pipeline_status(pipeline), "succeeded");
  ASSERT_TRUE(run["snapshotId"].is_string());
  Json snapshot = body(
      call("GET", "/api/v1/metadata-snapshots/" + run["snapshotId"].get<std::string>(), viewer_));
  EXPECT_EQ(snapshot["success"], true);
  EXPECT_EQ(snapshot["data"]["pipelineRunId"], run["id"]);

  storage::KuzuBackend graphs(runtime::data_file("ostrel_kuzu.db").string());
  const auto analyses = graphs.list_analyses(source);
  // One analysis for one view: the broken view never reached the catalog, so the run had no SQL
  // for it.
  ASSERT_EQ(analyses.size(), 1u);
  const auto graph = graphs.get_graph(analyses[0].id);
  ASSERT_TRUE(graph);
  std::set<std::string> edges;
  for (const ostrel::lineage::LineageEdge& edge : graph->edges) {
    // Each edge becomes one line of source, target, type and expression, so the set can be
    // searched by text. A DIRECT edge has no expression, which is why the expected lines for it
    // end in a space.
    edges.insert(edge.source_id + " -> " + edge.target_id + " " +
                 std::string(ostrel::lineage::to_string(edge.type)) + " " + edge.transform_expr);
  }
  // The view's columns come through its source query.
  for (const std::string expected :
       {"orders.id -> __v_src__.id DIRECT ", "__v_src__.id -> v.id DIRECT ",
        "orders.amount -> __v_src__.a2 TRANSFORM amount * 2", "__v_src__.a2 -> v.a2 DIRECT "}) {
    EXPECT_TRUE(edges.contains(expected)) << expected << " in " << ::testing::PrintToString(edges);
  }
  // Closed before the lineage requests below read the same store.
  graphs.close();
  const Json lineage_snapshot = storage::get_lineage_snapshot_store().list_snapshots({}).at(0);
  EXPECT_EQ(lineage_snapshot["metadataSnapshotId"], run["snapshotId"]);

  // Each catalogued name, as listed and without an asset type, leads to the view's lineage.
  const auto lineage_of = [&](const std::string& fqn) {
    const Json reply = body(call("GET", "/api/v1/lineage/" + fqn, viewer_));
    EXPECT_EQ(reply["success"], true) << fqn << ": " << reply;
    std::set<std::string> found;
    for (const Json& node : reply["data"]["nodes"]) found.insert(node["fqn"].get<std::string>());
    return found;
  };
  // A column's name leads only to the columns it is connected with: a2 comes from amount, so
  // orders.id must be absent.
  for (const std::string fqn : {"shop.db::main.v.a2", "shop.db::main.orders.amount"}) {
    const std::set<std::string> nodes = lineage_of(fqn);
    EXPECT_TRUE(nodes.contains("orders.amount") && nodes.contains("v.a2"))
        << fqn << ": " << ::testing::PrintToString(nodes);
    EXPECT_FALSE(nodes.contains("orders.id")) << fqn;
  }
  // A view, a table or a whole schema covers all its columns, so both the id and the amount branch
  // must show up.
  for (const std::string fqn : {"shop.db::main.v", "shop.db::main.orders", "shop.db::main"}) {
    const std::set<std::string> nodes = lineage_of(fqn);
    EXPECT_TRUE(nodes.contains("orders.id") && nodes.contains("v.a2"))
        << fqn << ": " << ::testing::PrintToString(nodes);
  }
}

// Three failures in turn on the same pipeline: a harvest that throws, one that reports errors, and
// a data source that is gone. The stubs keep the MySQL host from being contacted. Since each run
// starts after a failed one, the test also shows that a failed pipeline can be run again.
TEST_F(PipelineRoutes, EveryFailureEndsTheRunAndThePipeline) {
  const std::string source = create_source("mysql", "failing_db");
  const std::string pipeline = create_pipeline(source);
  workflow_ = [](const IngestionConfig&) -> IngestionResult {
    throw std::runtime_error("no route");
  };
  Json run = run_to_end(pipeline);
  EXPECT_EQ(run["status"], "failed");
  EXPECT_EQ(run["errorMessage"], "no route");
  // A failed harvest must leave no metadata snapshot.
  EXPECT_TRUE(run["snapshotId"].is_null());
  EXPECT_EQ(pipeline_status(pipeline), "failed");

  workflow_ = [](const IngestionConfig&) {
    IngestionResult result;
    // No exception this time: the result itself says it failed, and its error text must become the
    // run's message.
    result.success = false;
    result.errors = {"Failed to save a: locked"};
    return result;
  };
  run = run_to_end(pipeline);
  EXPECT_EQ(run["status"], "failed");
  EXPECT_EQ(run["errorMessage"], "Failed to save a: locked");

  // The failing stub is still set. Getting another message than its "locked" shows that the
  // missing source decides how this run ends.
  call("DELETE", "/api/v1/datasources/" + source, admin_);
  run = run_to_end(pipeline);
  EXPECT_EQ(run["errorMessage"], "Data source not found");
  EXPECT_EQ(run["assetsExtracted"], 0);
  EXPECT_EQ(pipeline_status(pipeline), "failed");
}

TEST_F(PipelineRoutes, OneRunAtATime) {
  const std::string pipeline = create_pipeline(create_source("mysql", "busy_db"));
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  // The stub holds the first run open until the test lets it go, so the second request surely
  // meets a running pipeline. It refers to locals of the test, so the test must not return before
  // the run has ended; the checks in between are EXPECT, which does not return early, for that
  // reason too.
  workflow_ = [&](const IngestionConfig&) {
    std::unique_lock lock(mutex);
    // The condition is tested before waiting, so a release that comes before the run gets here is
    // not lost.
    released.wait(lock, [&] { return release; });
    return IngestionResult{};
  };
  EXPECT_EQ(body(call("POST", "/api/v1/pipelines/" + pipeline + "/run", editor_))["message"],
            "Pipeline run started");
  const Json second = body(call("POST", "/api/v1/pipelines/" + pipeline + "/run", editor_));
  EXPECT_EQ(second["code"], 400);
  EXPECT_EQ(second["message"], "Pipeline is already running");
  {
    // The flag changes under the mutex, so the waiting thread cannot miss it between its test and
    // its sleep.
    std::lock_guard lock(mutex);
    release = true;
  }
  released.notify_all();
  ingestion_support::wait_for_background_tasks();
  EXPECT_EQ(pipeline_status(pipeline), "succeeded");
}

TEST_F(PipelineRoutes, CreateChecksTemplateThenSource) {
  // Both the template and the source are unknown, so the message shows which is checked first. The
  // next request has a known template and gets as far as the source.
  Json reply = body(call("POST", "/api/v1/pipelines", editor_,
                         {{"name", "p"}, {"dataSourceId", "nope"}, {"templateId", "pt9"}}));
  EXPECT_EQ(reply["message"], "Template not found: pt9");
  reply = body(call("POST", "/api/v1/pipelines", editor_,
                    {{"name", "p"}, {"dataSourceId", "nope"}, {"templateId", "pt2"}}));
  EXPECT_EQ(reply["message"], "Data source not found: nope");
  // The 404 is the code in the reply body.
  EXPECT_EQ(body(call("GET", "/api/v1/pipelines/nope", viewer_))["code"], 404);
  const Json templates = body(call("GET", "/api/v1/pipeline-templates", viewer_))["data"];
  ASSERT_EQ(templates.size(), 4u);
  EXPECT_EQ(templates[0]["id"], "pt1");
}

TEST_F(PipelineRoutes, UpdateDeleteAndRunsOfAMissingPipeline) {
  const std::string pipeline = create_pipeline(create_source("mysql", "crud_db"));
  const Json before = body(call("GET", "/api/v1/pipelines/" + pipeline, viewer_))["data"];
  // An empty update must change nothing at all: the whole pipeline is compared with its state
  // before.
  Json updated = body(call("PUT", "/api/v1/pipelines/" + pipeline, editor_, Json::object()));
  EXPECT_EQ(updated["message"], "Pipeline updated successfully");
  EXPECT_EQ(updated["data"], before);
  updated = body(call("PUT", "/api/v1/pipelines/" + pipeline, editor_,
                      {{"schedule", "30 2 * * *"}, {"config", {{"k", 1}}}}));
  // Setting a schedule must also work out when the next run is due.
  EXPECT_TRUE(updated["data"]["nextRunAt"].is_string());
  EXPECT_EQ(updated["data"]["config"], Json({{"k", 1}}));
  EXPECT_EQ(body(call("DELETE", "/api/v1/pipelines/" + pipeline, editor_))["message"],
            "Pipeline deleted successfully");
  // Once the pipeline is deleted, every route that takes its id has to answer in the same way,
  // deleting it a second time included.
  for (const auto& [method, path] : std::vector<std::pair<std::string, std::string>>{
           {"GET", "/api/v1/pipelines/" + pipeline},
           {"PUT", "/api/v1/pipelines/" + pipeline},
           {"DELETE", "/api/v1/pipelines/" + pipeline},
           {"GET", "/api/v1/pipelines/" + pipeline + "/runs"},
           {"POST", "/api/v1/pipelines/" + pipeline + "/run"}}) {
    const Json reply = body(call(method, path, editor_, Json::object()));
    EXPECT_EQ(reply["code"], 404) << method << " " << path;
    EXPECT_EQ(reply["message"], "Pipeline not found");
  }
}

// A viewer is refused each change first, then the same pipeline is run by an editor. Refusals are
// checked by the HTTP status itself, unlike the errors that come as a code in the body.
TEST_F(PipelineRoutes, OnlyThoseWhoMaySyncTheSourceCreateScheduleRunOrDeletePipelines) {
  const std::string source = create_source("mysql", "guarded_db");
  const Json create = {{"name", "p"}, {"dataSourceId", source}, {"templateId", "pt1"}};
  auto refused = call("POST", "/api/v1/pipelines", viewer_, create);
  EXPECT_EQ(refused->status, 403);
  const std::string pipeline = create_pipeline(source);
  // Atomic because the stub counts on the run's thread while the test reads on its own.
  std::atomic<int> harvests{0};
  workflow_ = [&](const IngestionConfig&) {
    ++harvests;
    return IngestionResult{};
  };
  for (const auto& [method, path] : std::vector<std::pair<std::string, std::string>>{
           {"PUT", "/api/v1/pipelines/" + pipeline},
           {"POST", "/api/v1/pipelines/" + pipeline + "/run"},
           {"DELETE", "/api/v1/pipelines/" + pipeline}}) {
    auto res = call(method, path, viewer_, {{"schedule", "* * * * *"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403) << method << " " << path;
    EXPECT_EQ(body(res)["detail"], "Permission required: Permission.ASSET_UPDATE");
  }
  // A run started by mistake would harvest in the background; without this wait the count could
  // still be 0 simply because it had not got there yet.
  ingestion_support::wait_for_background_tasks();
  EXPECT_EQ(harvests, 0);
  // Reading stays open to every signed-in user.
  EXPECT_EQ(body(call("GET", "/api/v1/pipelines/" + pipeline, viewer_))["data"]["schedule"],
            nullptr);
  EXPECT_EQ(run_to_end(pipeline)["status"], "succeeded");
  // Exactly one harvest for the allowed run shows that the stub does count, which gives the 0
  // above its meaning.
  EXPECT_EQ(harvests, 1);
}

// Most ids here are made up, as nothing called "x" was created: the refusal has to come before any
// lookup, or the answer would speak of a missing record.
TEST_F(PipelineRoutes, EveryRouteRefusesBadTokensAndDisabledAccounts) {
  for (const auto& [method, path] : std::vector<std::pair<std::string, std::string>>{
           {"GET", "/api/v1/pipeline-templates"},
           {"GET", "/api/v1/pipelines"},
           {"GET", "/api/v1/pipelines/x"},
           {"POST", "/api/v1/pipelines"},
           {"PUT", "/api/v1/pipelines/x"},
           {"DELETE", "/api/v1/pipelines/x"},
           {"GET", "/api/v1/pipelines/x/runs"},
           {"POST", "/api/v1/pipelines/x/run"},
           {"GET", "/api/v1/metadata-snapshots"},
           {"GET", "/api/v1/metadata-snapshots/x"},
           {"GET", "/api/v1/metadata-snapshots/x/diff/y"},
           {"POST", "/api/v1/metadata-snapshots"}}) {
    expect_refusals(method, path);
  }
}

// Calls the lineage step directly, on the test's thread and without a harvest. One view has only a
// query, one only a DDL, and the third carries another source's prefix, so two analyses are
// expected: both ways of finding the SQL work and the foreign view is left out.
TEST_F(PipelineRoutes, LineageTakesOnlyThisSourcesViewsAndTheirOwnStatements) {
  const std::string source = create_source("sqlite", "lineage_only_db");
  put_view("lineage_only_db::main.v1", "SELECT a FROM t", "");
  put_view("lineage_only_db::main.v3", "", "CREATE VIEW v3 AS SELECT b FROM t");
  put_view("someone_else::main.v2", "SELECT c FROM t", "");
  analyze_and_save_lineage({{"id", "p-lin"}, {"dataSourceId", source}}, "run-lin", "",
                           catalog::DataSourceType::SQLITE, std::string("snap-lin"));
  storage::KuzuBackend graphs(runtime::data_file("ostrel_kuzu.db").string());
  EXPECT_EQ(graphs.list_analyses(source).size(), 2u);
  graphs.close();
  const Json snapshot = storage::get_lineage_snapshot_store().list_snapshots({}).at(0);
  EXPECT_EQ(snapshot["pipelineRunId"], "run-lin");
  EXPECT_EQ(snapshot["metadataSnapshotId"], "snap-lin");
  // The empty user id passed above must be stored as null, not as an empty text.
  EXPECT_TRUE(snapshot["createdBy"].is_null());
  EXPECT_EQ(snapshot["summary"], "Pipeline run — 2 views analyzed, " +
                                     std::to_string(snapshot["nodeCount"].get<int>()) + " nodes, " +
                                     std::to_string(snapshot["edgeCount"].get<int>()) + " edges");
}

// Runs save lineage while readers of every kind read the graph store: no read fails or crashes
// the process, and each run succeeds.
TEST_F(PipelineRoutes, LineageReadsDuringRunsAllAnswer) {
  const std::string source = create_source("sqlite", "race_db");
  for (int i = 0; i < 12; ++i) {
    put_view("race_db::main.v" + std::to_string(i),
             "SELECT t.a, u.b + " + std::to_string(i) + " AS c FROM t JOIN u ON t.k = u.k", "");
  }
  const std::string pipeline = create_pipeline(source);
  // Harvests nothing but counts as a success, so each run goes on to the lineage of the views
  // placed above.
  workflow_ = [](const IngestionConfig&) { return IngestionResult{}; };
  const std::string store = runtime::data_file("ostrel_kuzu.db").string();
  const std::vector<std::string> reads = {
      "/api/v1/lineage/race_db::main.t?asset_type=table",
      "/api/v1/lineage/race_db::main.v1?asset_type=view&direction=both",
      "/api/projects?db_path=" + store,
      "/api/projects/" + source + "/analyses?db_path=" + store,
  };
  std::atomic<bool> done{false};
  std::atomic<int> answered{0};
  std::mutex failures_mutex;
  std::vector<std::string> failures;
  std::vector<std::thread> readers;
  for (int r = 0; r < 8; ++r) {
    // The reader's number is copied, since the loop variable changes while the thread runs. It
    // also picks the first path: with 8 readers and 4 paths, two readers start on each, and even
    // and odd readers use different accounts.
    readers.emplace_back([&, r] {
      for (std::size_t i = r; !done; ++i) {
        const std::string& path = reads[i % reads.size()];
        const auto res = call("GET", path, r % 2 == 0 ? viewer_ : editor_);
        if (res && res->status == 200) {
          ++answered;
          continue;
        }
        // Only the list of failures needs the lock; the counter and the stop flag are atomic.
        std::lock_guard lock(failures_mutex);
        failures.push_back(path + " -> " + (res ? res->body : httplib::to_string(res.error())));
      }
    });
  }
  for (int round = 0; round < 3; ++round) {
    const Json run = run_to_end(pipeline);
    EXPECT_EQ(run["status"], "succeeded") << run;
  }
  // The readers stop only after the last run, so they overlap all three. They are joined before
  // the failures are read without a lock.
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_GT(answered.load(), 0);
  // The text after the check is evaluated only if it fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(failures.empty()) << failures.size() << " failed, first: " << failures.front();
  storage::KuzuBackend graphs(store);
  // 12 views in 3 runs make 36: a later run adds its own analyses and does not replace those of an
  // earlier one.
  EXPECT_EQ(graphs.list_analyses(source).size(), 36u);
  graphs.close();
}

// A server that is asked to stop ends a run between two views and waits for nothing more; the
// run is then as if killed: none of its analyses stays, and it is failed with why.
TEST_F(PipelineRoutes, AStoppingServerEndsARunBetweenViewsAndNothingOfItLands) {
  const std::string source = create_source("sqlite", "stopped_db");
  // Enough views that the run is still busy when the test stops it; with a few it could finish
  // first.
  for (int i = 0; i < 200; ++i) {
    put_view("stopped_db::main.v" + std::to_string(i),
             "SELECT t.a, u.b + " + std::to_string(i) + " AS c FROM t JOIN u ON t.k = u.k", "");
  }
  const std::string pipeline = create_pipeline(source);
  workflow_ = [](const IngestionConfig&) { return IngestionResult{}; };
  const std::string store = runtime::data_file("ostrel_kuzu.db").string();
  const auto analyses = [&] {
    const auto res = call("GET", "/api/projects/" + source + "/analyses?db_path=" + store, viewer_);
    // A read that does not succeed counts as 0, so the polling below goes on until the store
    // answers.
    return res && res->status == 200 ? body(res)["analyses"].size() : 0u;
  };
  ASSERT_EQ(body(call("POST", "/api/v1/pipelines/" + pipeline + "/run", editor_))["message"],
            "Pipeline run started");
  // Waits until at least one analysis is saved, with up to 600 pauses of 50 ms, which is 30 s
  // besides the requests. Stopping earlier would leave nothing to undo and prove nothing.
  for (int i = 0; i < 600 && analyses() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GT(analyses(), 0u) << "the run saved nothing to stop";
  ingestion_support::stop_background_tasks();
  // Read without a further wait, so the test relies on the run having ended by the time the stop
  // call returns.
  const Json run = body(call("GET", "/api/v1/pipelines/" + pipeline + "/runs", viewer_))["data"][0];
  EXPECT_EQ(run["status"], "failed") << run;
  EXPECT_EQ(run["errorMessage"], "The server stopped during the run");
  EXPECT_EQ(analyses(), 0u);
  // Tasks started afterwards run as before.
  EXPECT_EQ(run_to_end(pipeline)["status"], "succeeded");
  // Exactly 200 means that the second run saved every view and that nothing of the stopped one was
  // left beside it.
  EXPECT_EQ(analyses(), 200u);
}

TEST_F(PipelineRoutes, ARunWhoseLineageCannotBeSavedFails) {
  const std::string source = create_source("sqlite", "unsaved_db");
  put_view("unsaved_db::main.v", "SELECT a FROM t", "");
  const std::string pipeline = create_pipeline(source);
  workflow_ = [](const IngestionConfig&) { return IngestionResult{}; };
  // The graph store of this data directory is a file that is no database.
  ostrel::test_support::TempDir elsewhere;
  std::ofstream(elsewhere.path() / "ostrel_kuzu.db") << "not a graph store";
  // Set only after the source, view and pipeline exist. The lineage step asks for the graph
  // store's path on each run, so it meets the file written above. Declared after the directory,
  // the variable is restored before the directory is removed.
  const ostrel::test_support::ScopedEnv moved("OSTREL_DATA_DIR", elsewhere.path().c_str());
  const Json run = run_to_end(pipeline);
  EXPECT_EQ(run["status"], "failed") << run;
  // The run reports a fixed message, not the store's own error text.
  EXPECT_EQ(run["errorMessage"], "Lineage could not be saved");
  EXPECT_EQ(pipeline_status(pipeline), "failed");
}

TEST(ViewNames, SplitAfterThePrefixAndByHierarchy) {
  struct Case {
    std::string fqn, dialect, database, schema, name;
  };
  // The cases cover three parts, a prefix with a dot of its own, two parts in a dialect where the
  // qualifier is the database, and a bare name without a prefix.
  const std::vector<Case> cases = {
      {"crm::sales.public.v", "postgresql", "sales", "public", "v"},
      {"/data/x.db::main.v", "sqlite", "main", "", "v"},
      {"crm::shop.orders_v", "mysql", "shop", "", "orders_v"},
      {"orders_v", "mysql", "", "", "orders_v"},
  };
  for (const Case& c : cases) {
    const ViewName name = split_view_fqn(c.fqn, c.dialect);
    EXPECT_EQ(name.database, c.database) << c.fqn;
    EXPECT_EQ(name.schema, c.schema) << c.fqn;
    EXPECT_EQ(name.name, c.name) << c.fqn;
  }
  EXPECT_EQ(view_statement("v", "SELECT 1"), "CREATE VIEW v AS SELECT 1");
  // Leading blanks and lower case must still be recognised as a view statement, and the text must
  // come back untouched.
  EXPECT_EQ(view_statement("v", "  create or replace view v as select 1"),
            "  create or replace view v as select 1");
}

}  // namespace
}  // namespace ostrel::server::api::routers::pipelines
