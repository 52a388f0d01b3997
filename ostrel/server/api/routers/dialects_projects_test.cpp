/*
 * Drives the dialect, project, lineage and saved-analysis routes through a test server and checks
 * status codes, reply bodies and what is left on disk. Tests that need a store write it with
 * KuzuBackend in an inner scope, which destroys the backend before the routes read the same path.
 * Passing true to get sends the request as a signed-in caller; without it the call is anonymous.
 * One test forks a second process that keeps a store open, and it relies on a strict order of
 * pipe, kill and wait.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "ostrel/server/api/routers/dialects.hpp"
#include "ostrel/server/api/routers/test_server.hpp"
#include "ostrel/server/api/routing/route_table.hpp"
#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/kuzu_backend/test_graphs.hpp"

namespace ostrel::server::api::routers {
namespace {

class DialectAndProjectRoutes : public testing::RouteServer {};

TEST_F(DialectAndProjectRoutes, DialectsListCommonOnesFirstWithTheirAliases) {
  auto res = get("/api/dialects");
  ASSERT_EQ(res->status, 200);
  std::vector<std::string> names;
  Json postgres;
  Json tsql;
  // The loop walks a reference into this value, so it needs a name: iterating over
  // body(res)["dialects"] directly could leave the reference pointing into a destroyed temporary.
  const Json reply = body(res);
  for (const Json& entry : reply["dialects"]) {
    names.push_back(entry["name"]);
    if (entry["name"] == "postgres") postgres = entry["aliases"];
    if (entry["name"] == "tsql") tsql = entry["aliases"];
  }
  // Two ascending runs: the nine common names up to tsql, then the rest from dameng to trino. A
  // plain alphabetical order would put dameng right after clickhouse.
  const std::vector<std::string> expected = {"clickhouse",
                                             "duckdb",
                                             "hive",
                                             "mysql",
                                             "oracle",
                                             "postgres",
                                             "spark",
                                             "sqlite",
                                             "tsql",
                                             "dameng",
                                             "db2",
                                             "doris",
                                             "gbase",
                                             "hana",
                                             "highgo",
                                             "informix",
                                             "kingbase",
                                             "oceanbase",
                                             "oceanbase_oracle",
                                             "oscar",
                                             "presto",
                                             "redshift",
                                             "starrocks",
                                             "sybase",
                                             "teradata",
                                             "trino"};
  EXPECT_EQ(names, expected);
  // Aliases come in ascending order, and the dialect's own name is one of them.
  EXPECT_EQ(postgres, Json::array({"opengauss", "pg", "postgres", "postgresql"}));
  EXPECT_EQ(tsql, Json::array({"mssql", "sql server", "sqlserver", "tsql"}));
}

TEST(DialectSortKey, CommonNamesMatchExactly) {
  EXPECT_EQ(dialects::dialect_sort_key("tsql").first, 0);
  EXPECT_EQ(dialects::dialect_sort_key("TSQL").first, 1);
  EXPECT_EQ(dialects::dialect_sort_key("dameng").first, 1);
}

TEST_F(DialectAndProjectRoutes, ProjectsAnalysesAndLineageOfAStore) {
  const std::string store = data_path("g.kuzu").string();
  {
    storage::KuzuBackend backend(store);
    // A project without any graph; it is absent from the list expected below.
    backend.create_project("only_created");
    backend.save_graph(storage::testing::chain("a1", {"s.x", "m.x", "t.x"}), "b");
    // Project a gets two graphs but is listed once, and before b, although b was saved first.
    backend.save_graph(storage::testing::chain("a2", {"s.y", "t.y"}), "a");
    backend.save_graph(storage::testing::chain("a3", {"s.z", "t.z"}), "a");
  }
  auto projects = get("/api/projects?db_path=" + store, true);
  ASSERT_EQ(projects->status, 200) << projects->body;
  EXPECT_EQ(body(projects), Json::parse(R"({"projects": ["a", "b"]})"));

  auto analyses = get("/api/projects/a/analyses?db_path=" + store, true);
  ASSERT_EQ(analyses->status, 200);
  EXPECT_EQ(body(analyses)["project"], "a");
  EXPECT_EQ(body(analyses)["analyses"].size(), 2u);

  // No direction is given and the ancestors come back, so upstream is the default. From t.x the
  // walk reaches m.x and s.x and leaves out t.x itself.
  auto upstream = get("/api/projects/b/lineage?fqn=t.x&db_path=" + store, true);
  ASSERT_EQ(upstream->status, 200) << upstream->body;
  std::vector<std::string> fqns;
  const Json upstream_reply = body(upstream);
  for (const Json& node : upstream_reply["nodes"]) fqns.push_back(node["fqn"]);
  std::sort(fqns.begin(), fqns.end());
  EXPECT_EQ(fqns, (std::vector<std::string>{"m.x", "s.x"}));

  // Along s.x, m.x, t.x a depth of 1 stops at m.x; t.x is two hops away.
  auto one_hop =
      get("/api/projects/b/lineage?fqn=s.x&direction=downstream&depth=1&db_path=" + store, true);
  ASSERT_EQ(body(one_hop)["nodes"].size(), 1u);
  EXPECT_EQ(body(one_hop)["nodes"][0]["fqn"], "m.x");
  EXPECT_EQ(body(one_hop)["direction"], "downstream");
}

TEST_F(DialectAndProjectRoutes, ProjectRequestsAreCheckedBeforeAnyFileIsTouched) {
  const std::string fresh = data_path("fresh.kuzu").string();
  struct Case {
    std::string path;
    int status;
  };
  // A missing or malformed parameter gives 422, while a well-formed value the route does not
  // accept gives 400. The detail check further down uses cases[3], so a case added before that
  // entry would shift it.
  const std::vector<Case> cases = {
      {"/api/projects", 422},
      {"/api/projects/p/lineage?db_path=" + fresh, 422},  // no fqn
      {"/api/projects/p/lineage?fqn=a&depth=x&db_path=" + fresh, 422},
      {"/api/projects/p/lineage?fqn=a&direction=Upstream&db_path=" + fresh, 400},
      {"/api/projects/p/lineage?fqn=a&direction=both&db_path=" + fresh, 400},
      {"/api/projects?db_path=/tmp/outside.kuzu", 400},
  };
  for (const Case& c : cases) {
    auto res = get(c.path, true);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << c.path << " " << res->body;
  }
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_FALSE(std::filesystem::exists("/tmp/outside.kuzu"));
  auto detail = body(get(cases[3].path, true))["detail"];
  EXPECT_EQ(detail, "direction must be 'upstream' or 'downstream'");

  // A valid request for a store that does not exist yields an empty list, not an error, and still
  // creates no file.
  auto empty = get("/api/projects?db_path=" + fresh, true);
  EXPECT_EQ(body(empty), Json::parse(R"({"projects": []})"));
  EXPECT_FALSE(std::filesystem::exists(fresh));
}

TEST_F(DialectAndProjectRoutes, APathWithANulOrOfAFileThatIsNoGraphStoreIs400WithItsReason) {
  const std::string store = data_path("real.kuzu").string();
  {
    storage::KuzuBackend backend(store);
    backend.save_graph(storage::testing::chain("a1", {"s.x", "t.x"}), "p");
  }
  {
    // Each stream is a temporary that closes at the end of its statement, so the text is in the
    // file before the requests start. The second one leaves a file of zero bytes.
    std::ofstream(data_path("notes.db")) << "SQLite format 3";
    std::ofstream(data_path("empty.db"));
  }
  std::filesystem::create_directories(data_path("folder.db"));
  struct Case {
    std::string db_path;
    std::string detail;
  };
  // %00 is a percent-encoded NUL. The first path is the real store followed by NUL and x, so
  // cutting it at the NUL would open that store; the whole value has to be refused.
  const std::vector<Case> cases = {
      {store + "%00x", "db_path must not contain a NUL character"},
      {"%00", "db_path must not contain a NUL character"},
      {data_path("notes.db").string(),
       "db_path names no graph store: it holds data of another kind"},
      {data_path("empty.db").string(), "db_path names no graph store: it is too short to be one"},
      {data_path("folder.db").string(), "db_path names no graph store: it is a directory"},
  };
  for (const Case& c : cases) {
    for (const std::string route : {"/api/projects?db_path=", "/api/projects/p/analyses?db_path=",
                                    "/api/analyze/analysis/a1?db_path="}) {
      auto res = get(route + c.db_path, true);
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 400) << route << c.db_path << " " << res->body;
      EXPECT_EQ(body(res)["detail"], c.detail) << route << c.db_path;
    }
  }
  // The server's own SQLite files are no graph stores either.
  for (const char* own : {"ostrel.db", "ostrel_assets.db"}) {
    if (!std::filesystem::exists(data_path(own))) continue;
    EXPECT_EQ(get(std::string("/api/projects?db_path=") + data_path(own).string(), true)->status,
              400);
  }
  EXPECT_EQ(get("/api/projects?db_path=" + store, true)->status, 200);
}

TEST_F(DialectAndProjectRoutes, SavedStoresAnswerOnlySignedInCallersAndReadingCreatesNone) {
  const std::string store = data_path("kept.kuzu").string();
  {
    storage::KuzuBackend backend(store);
    backend.save_graph(storage::testing::chain("a1", {"s.x", "t.x"}), "p");
  }
  // A store in a folder that does not exist yet: reading must make neither.
  const std::string absent = data_path("new_folder/g.kuzu").string();
  struct Case {
    std::string path;
    int signed_in;
  };
  // For an absent store the list and lineage routes answer 200, but a single analysis asked for by
  // id is 404. The last case gives no db_path at all.
  const std::vector<Case> cases = {
      {"/api/projects?db_path=" + store, 200},
      {"/api/projects/p/analyses?db_path=" + store, 200},
      {"/api/projects/p/lineage?fqn=t.x&db_path=" + store, 200},
      {"/api/analyze/analysis/a1?db_path=" + store, 200},
      {"/api/projects?db_path=" + absent, 200},
      {"/api/projects/p/analyses?db_path=" + absent, 200},
      {"/api/projects/p/lineage?fqn=t.x&db_path=" + absent, 200},
      {"/api/analyze/analysis/a1?db_path=" + absent, 404},
      {"/api/analyze/analysis/a1", 404},
  };
  for (const Case& c : cases) {
    // The anonymous call comes first and must be 401 for present and absent stores alike, so the
    // status does not tell whether a store exists.
    auto anonymous = get(c.path);
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 401) << c.path;
    EXPECT_EQ(anonymous->body.find("s.x"), std::string::npos) << c.path;
    auto res = get(c.path, true);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.signed_in) << c.path << " " << res->body;
  }
  EXPECT_FALSE(std::filesystem::exists(data_path("new_folder")));
  EXPECT_FALSE(std::filesystem::exists(data_path("ostrel_kuzu.db")));
  // The text a caller sends is still analysed without an account.
  auto open = post_json("/api/analyze", {{"sql", "SELECT a FROM t"}, {"dialect", "mysql"}});
  ASSERT_TRUE(open);
  EXPECT_EQ(open->status, 200);
}

// A store that another process holds (a second server on the data directory) answers 503 with
// why, on every route that reads it, and the routes answer again once it is let go.
TEST_F(DialectAndProjectRoutes, AStoreAnotherProcessHoldsAnswers503) {
  const std::string store = data_path("held.kuzu").string();
  { storage::KuzuBackend(store).save_graph(storage::testing::chain("g", {"t.x", "u.x"}), "p"); }
  // The child writes one byte once it has the store open. Until then the parent blocks in read, so
  // no request goes out before the store is held.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  // The child must not return into the test runner. It keeps the store open by sleeping in pause
  // until the parent kills it, and _exit would end it without running the exit handlers copied
  // from the parent.
  if (holder == 0) {
    storage::KuzuBackend held(store);
    const char byte = 1;
    (void)!write(ready[1], &byte, 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  for (const std::string& path :
       {"/api/projects?db_path=" + store, "/api/projects/p/analyses?db_path=" + store,
        "/api/projects/p/lineage?fqn=t.x&db_path=" + store,
        "/api/analyze/analysis/g?db_path=" + store}) {
    const auto res = get(path, true);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 503) << path << " " << res->body;
    EXPECT_EQ(body(res)["detail"], std::string(routing::STORE_HELD_ELSEWHERE)) << path;
    EXPECT_TRUE(res->has_header("Retry-After")) << path;
  }
  // SIGKILL ends the child with the store still open. waitpid returns only after the process is
  // gone, so the locks it held on open files are released before the last request; it also reaps
  // the child.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(get("/api/projects?db_path=" + store, true)->status, 200);
}

}  // namespace
}  // namespace ostrel::server::api::routers
