/*
 * Runs requests against the analyze route and checks status codes, error bodies and the returned
 * lineage graph, both for fresh analyses and for ones read back by id. The tests share a fixture
 * that supplies the HTTP client, the request helpers and a data directory. Tests that need a graph
 * store write it into that directory first and then name it in the db_path query parameter. Others
 * look at what must not happen: no stored analysis, no file outside the directory, no SQL in a
 * log.
 */
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <fstream>
#include <string>

#include "ostrel/server/api/routers/test_server.hpp"
#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/util/json_members.hpp"
#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::server::api::routers {
namespace {

class AnalyzeRoutes : public testing::RouteServer {};

TEST_F(AnalyzeRoutes, AnalysesSqlAndSavesNothing) {
  auto res =
      post_json("/api/analyze",
                {{"sql", "SELECT x, y + 1 AS z FROM t1"}, {"dialect", "mysql"}, {"project", "p1"}});
  // A result without a response converts to false, so this must stop the test before the status is
  // read through the arrow.
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  const Json out = body(res);
  EXPECT_EQ(out["dialect"], "mysql");
  bool transform_found = false;
  // The edge must lead from the column read to the output column. Its expression leaves the alias
  // out: for y + 1 AS z the target is __result__.z and the text is y + 1.
  for (const Json& edge : out["edges"]) {
    if (edge["source_id"] == "t1.y" && edge["target_id"] == "__result__.z") {
      transform_found = edge["type"] == "TRANSFORM" && edge["transform_expr"] == "y + 1";
    }
  }
  EXPECT_TRUE(transform_found) << out.dump(2);

  // The id just handed out is looked up at once; a 404 shows that the analysis was answered
  // without being stored.
  auto again = get("/api/analyze/analysis/" + out["analysis_id"].get<std::string>(), true);
  EXPECT_EQ(again->status, 404);
  EXPECT_EQ(body(again), Json::object({{"detail", "Analysis not found"}}));
}

TEST_F(AnalyzeRoutes, BadRequestsAreRefusedWithTheirReasons) {
  struct Case {
    Json body;
    int status;
    std::string detail;  // empty: a 422 list
  };
  // The first two bodies fail on their shape, a missing sql and an sql that is no string, and get
  // a list of errors. The last two are well formed and fail on the dialect, which gives one string
  // that quotes the name as it was sent.
  const std::vector<Case> cases = {
      {Json::object({{"dialect", "mysql"}}), 422, ""},
      {Json::object({{"sql", 5}}), 422, ""},
      {Json::object({{"sql", "select 1"}, {"dialect", "nosuch"}}), 422,
       "Parse error: \"No adapter for dialect 'nosuch'. Available: ["},
      {Json::object({{"sql", "select 1"}, {"dialect", "AUTO"}}), 422,
       "Parse error: \"No adapter for dialect 'AUTO'"},
  };
  for (const Case& c : cases) {
    auto res = post_json("/api/analyze", c.body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << c.body.dump();
    const Json detail = body(res)["detail"];
    if (c.detail.empty()) {
      // Stops here if the detail is a string, since indexing a JSON string by position would throw
      // instead of failing with the body shown.
      ASSERT_TRUE(detail.is_array()) << res->body;
      EXPECT_EQ(detail[0]["loc"][0], "body");
    } else {
      // Only the start is compared, so the list of available adapters can change without touching
      // this test.
      EXPECT_TRUE(detail.get<std::string>().starts_with(c.detail)) << detail;
    }
  }
  // Sent through the raw client because the text is not valid JSON and so cannot be built as a
  // Json value.
  auto not_json = client().Post("/api/analyze", "{nope", "application/json");
  EXPECT_EQ(not_json->status, 422);
}

TEST_F(AnalyzeRoutes, InlineSchemasExpandStarThroughTheProvider) {
  // The statement names no column, so a node for public.src.b can only come from the inline
  // schema.
  const Json request = {
      {"sql", "SELECT * FROM public.src"},
      {"dialect", "mysql"},
      {"table_schemas",
       {{"public.src", {{"columns", Json::array({{{"name", "a"}}, {{"name", "b"}}})}}}}}};
  auto with_schema = post_json("/api/analyze", request);
  ASSERT_EQ(with_schema->status, 200) << with_schema->body;
  Json bare = request;
  bare.erase("table_schemas");
  auto without = post_json("/api/analyze", bare);
  ASSERT_EQ(without->status, 200);
  auto fqns = [](const Json& out) {
    std::vector<std::string> names;
    for (const Json& node : out["nodes"]) names.push_back(node["fqn"]);
    return names;
  };
  const auto with_names = fqns(body(with_schema));
  EXPECT_NE(std::find(with_names.begin(), with_names.end(), "public.src.b"), with_names.end())
      << body(with_schema).dump(2);
  // The same request without schemas must give other names; otherwise the first check could pass
  // without the schema having any effect.
  EXPECT_NE(with_names, fqns(body(without)));
}

// Wide objects within the bound are taken however many there are: a body's objects decode in
// time linear in their members, repeated keys keeping their first place.
TEST_F(AnalyzeRoutes, ManyWideObjectsUnderAnUnusedKeyAreDecodedAndIgnored) {
  // Written as text because a Json object would drop the repeated keys before they were sent.
  std::string unused = "[";
  for (int object = 0; object < 30; ++object) {
    unused += object == 0 ? "{" : ",{";
    // Each object has 9,999 members but only 9,000 distinct keys: member 9,000 is k0 again and the
    // last one, 9,998, is k998. Thirty such objects make 299,970 members in one body, while no
    // single object reaches 10,000.
    for (int member = 0; member < 9'999; ++member) {
      unused += (member == 0 ? "\"k" : ",\"k") + std::to_string(member % 9'000) + "\":0";
    }
    unused += "}";
  }
  unused += "]";
  const std::string body_text =
      R"({"sql": "SELECT a FROM t", "dialect": "mysql", "unused": )" + unused + "}";
  const auto res = client().Post("/api/analyze", body_text, "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << res->body.substr(0, 300);
  EXPECT_EQ(body(res)["dialect"], "mysql");
}

TEST_F(AnalyzeRoutes, InlineSchemasAreBoundedInEntries) {
  // Tables are named from t0 upward, so the t1 of the query has a schema only when at least two
  // are asked for.
  const auto request = [](std::size_t tables) {
    Json schemas = Json::object();
    // Built in time linear in the tables, as the server decodes it.
    ObjectMembers members(schemas);
    for (std::size_t i = 0; i < tables; ++i) {
      members.member("t" + std::to_string(i)) = {{"columns", {{{"name", "a"}}}}};
    }
    return Json{{"sql", "SELECT * FROM t1"}, {"dialect", "postgres"}, {"table_schemas", schemas}};
  };
  // Both sides of the limit are tried: one entry more is refused and exactly the limit is
  // accepted, which would catch an off-by-one in the comparison.
  const std::size_t most = schemas::AnalyzeRequest::MAX_TABLE_SCHEMAS;
  const auto refused = post_json("/api/analyze", request(most + 1));
  EXPECT_EQ(refused->status, 422);
  EXPECT_EQ(body(refused)["detail"][0]["type"], "too_long") << refused->body.substr(0, 300);
  const auto taken = post_json("/api/analyze", request(most));
  EXPECT_EQ(taken->status, 200) << taken->body.substr(0, 300);
  // Counted before the body is decoded, to the end of the object: the refusal names them all.
  const auto huge = post_json("/api/analyze", request(300'000));
  EXPECT_EQ(huge->status, 422);
  const Json detail = body(huge)["detail"][0];
  EXPECT_EQ(detail["type"], "too_long");
  EXPECT_EQ(detail["loc"], Json::parse(R"(["body", "table_schemas"])"));
  EXPECT_EQ(detail["msg"],
            "Dictionary should have at most 10000 items after validation, not 300000");
  // Any object of a body, at any depth.
  Json deep = request(1);
  // One table keeps table_schemas itself far below the limit, so a refusal can only come from this
  // nested object. The reference points into deep, which must therefore not be restructured while
  // the members are added.
  Json& wide = deep["table_schemas"]["t0"]["columns"][0]["extra"];
  wide = Json::object();
  ObjectMembers wide_members(wide);
  for (int i = 0; i < 20'000; ++i) wide_members.member("k" + std::to_string(i)) = 0;
  const Json deep_detail = body(post_json("/api/analyze", deep))["detail"][0];
  EXPECT_EQ(deep_detail["loc"],
            Json::parse(R"(["body", "table_schemas", "t0", "columns", 0, "extra"])"));
  EXPECT_EQ(deep_detail["type"], "too_long");
}

TEST_F(AnalyzeRoutes, SavedAnalysisComesBackThroughTheBuilder) {
  const auto store = data_path("saved/g.kuzu");
  ostrel::lineage::LineageGraph graph;
  graph.dialect = "mysql";
  graph.sql = "select a from t";
  // The column goes in before its table, and the response is expected to keep that order: t.a
  // first, then t.
  graph.add_node(ostrel::lineage::LineageNode::create(
      {.type = ostrel::lineage::NodeType::COLUMN, .name = "a", .table = "t", .parent_id = "t"}));
  graph.add_node(ostrel::lineage::LineageNode::create(
      {.type = ostrel::lineage::NodeType::TABLE, .name = "t"}));
  {
    // The inner scope destroys this backend before the request, so the route opens the store after
    // the writer is done with it.
    storage::KuzuBackend backend(store.string());
    backend.save_graph(graph, "p");
  }
  auto res = get("/api/analyze/analysis/" + graph.id + "?db_path=" + store.string(), true);
  ASSERT_EQ(res->status, 200) << res->body;
  const Json out = body(res);
  EXPECT_EQ(out["sql"], "select a from t");
  ASSERT_EQ(out["nodes"].size(), 2u);
  EXPECT_EQ(out["nodes"][0]["fqn"], "t.a");
  EXPECT_EQ(out["nodes"][1]["fqn"], "t");
}

TEST_F(AnalyzeRoutes, StoreOutsideTheDataDirectoryIsRefusedAndNotCreated) {
  ostrel::test_support::TempDir elsewhere;
  std::filesystem::create_directory_symlink(elsewhere.path(), data_path("link"));
  // Three ways out of the data directory: an absolute path elsewhere, a climb through the parent,
  // and a path that looks inside but passes through a symbolic link. The last is caught only if
  // links are resolved before the comparison.
  for (const std::string& path :
       {(elsewhere.path() / "g.kuzu").string(), data_path("../escape.kuzu").string(),
        data_path("link/g.kuzu").string()}) {
    auto res = get("/api/analyze/analysis/x?db_path=" + path, true);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << path;
  }
  // A refusal that came after opening the store could leave files behind, so the targets are
  // checked as well as the status.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
  EXPECT_FALSE(std::filesystem::exists(data_.path().parent_path() / "escape.kuzu"));
  // Without a path the default store of the data directory is read, and not made when absent.
  EXPECT_EQ(get("/api/analyze/analysis/x?db_path=", true)->status, 404);
  EXPECT_FALSE(std::filesystem::exists(data_path("ostrel_kuzu.db")));
}

TEST_F(AnalyzeRoutes, AStoreThatFailsToOpenIsReportedWithoutItsPath) {
  // It begins as a graph store does and breaks off.
  const auto store = data_path("broken.kuzu");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the request reads it.
  std::ofstream(store) << "KUZU";
  auto res = get("/api/analyze/analysis/x?db_path=" + store.string(), true);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500) << res->body;
  EXPECT_NE(res->body.find("Failed to retrieve analysis"), std::string::npos) << res->body;
  // The general message is allowed, but the directory's path must not appear anywhere in the body.
  EXPECT_EQ(res->body.find(data_.path().string()), std::string::npos) << res->body;
}

TEST_F(AnalyzeRoutes, SqlTextReachesNoLogAtAnyLevel) {
  // The route's logger and every logger of the lineage engine at their most detailed, into one
  // sink.
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(100000);
  sink->set_level(spdlog::level::trace);
  std::vector<std::pair<std::shared_ptr<spdlog::logger>, spdlog::level::level_enum>> loggers;
  // Runs inside apply_all, which holds the registry's lock while it calls back, so it must not
  // look up or register loggers itself.
  auto capture = [&](const std::shared_ptr<spdlog::logger>& log) {
    loggers.emplace_back(log, log->level());
    log->set_level(spdlog::level::trace);
    log->sinks().push_back(sink);
  };
  capture(logging_config::logger("ostrel.server.api.analyze"));
  spdlog::apply_all(capture);
  const std::string literal = "p4ssw0rd";
  struct Request {
    std::string sql, dialect;
    int status;
  };
  // One request succeeds and one is refused, so the messages of the error path are searched too.
  const std::vector<Request> requests = {
      {"SELECT upper('p4ssw0rd') AS pw, salary * 1.5 AS raised FROM vault; "
       "UPDATE vault SET note = 'p4ssw0rd' WHERE id = 7",
       "mysql", 200},
      {"SELECT 'p4ssw0rd'", "nosuch", 422},
  };
  for (const Request& request : requests) {
    auto res = post_json("/api/analyze", {{"sql", request.sql}, {"dialect", request.dialect}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, request.status) << res->body;
  }
  for (auto& [log, level] : loggers) {
    // Takes off the sink that was pushed last, which is right only while nothing else adds a sink
    // during the requests.
    log->sinks().pop_back();
    log->set_level(level);
  }
  const std::vector<std::string> lines = sink->last_formatted();
  // Without captured lines the searches below would pass without having checked anything.
  ASSERT_FALSE(lines.empty());
  bool sized = false;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(literal), std::string::npos) << line;
    // An expression is searched for besides the literal, so masking quoted strings alone would not
    // be enough.
    EXPECT_EQ(line.find("salary * 1.5"), std::string::npos) << line;
    // The length of the statement may be logged. Finding it shows that the route's own messages
    // reached the sink.
    sized = sized ||
            line.find("sql_len=" + std::to_string(requests[0].sql.size())) != std::string::npos;
  }
  EXPECT_TRUE(sized);
}

}  // namespace
}  // namespace ostrel::server::api::routers
