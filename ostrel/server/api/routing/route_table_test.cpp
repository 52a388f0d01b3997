/*
 * Checks the route table from the outside and in isolation. The fixture registers a fixed set of
 * routes, serves them on a loopback port from a second thread, and its tests tell from the status,
 * headers and echoed body which route answered. Two tests start servers of their own to check how
 * slow and too numerous connections are dropped. The remaining tests need no socket: they build
 * patterns, a schema or a request in memory. Wherever a server runs, the order is bind, start the
 * thread, wait until it is running, then stop before joining.
 */
#include "ostrel/server/api/routing/route_table.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/server/api/routing/catch_all.hpp"
#include "ostrel/server/api/routing/http_error.hpp"
#include "ostrel/server/api/routing/http_limits.hpp"
#include "ostrel/server/api/routing/openapi.hpp"
#include "ostrel/server/testing/raw_client.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::server::api::routing {
namespace {

// Replies "<route>|<first parameter>" so a test sees which route took the request.
Handler echo(std::string name) {
  // The table fills `matches` before it calls a handler: entry 0 is the whole path and entry 1 the
  // first parameter. A route without parameters has only entry 0, so its reply ends at the bar, as
  // in "list|".
  return [name](const httplib::Request& req, httplib::Response& res) {
    const std::string parameter = req.matches.size() > 1 ? std::string(req.matches[1]) : "";
    res.set_content(name + "|" + parameter, "text/plain");
  };
}

// Each test gets a new fixture, and so its own table, server and port.
class RouteTableServer : public ::testing::Test {
 protected:
  void SetUp() override {
    Router items("/v1/items", "items");
    items.get("", echo("list"));
    items.post("", echo("create"));
    items.get("/stats", echo("stats"));
    // Registered after "/stats", which therefore wins for that path. A plain parameter stops at a
    // slash, so this route leaves "/by-number/7" and "/raise/http" to the routes below.
    items.get("/{item_id}", echo("get"));
    items.del("/{item_id}", echo("delete"));
    items.get("/by-number/{n:int}", echo("number"));
    // Thrown inside `dispatch`, which turns it into the reply; nothing reaches the server's own
    // error handling.
    items.get("/raise/http", [](const httplib::Request&, httplib::Response&) {
      throw HttpError(418, "teapot", {{"X-Why", "test"}});
    });
    Router files("/v1/files", "files");
    files.get("/{path:path}", echo("file"));
    // Every route is copied into the table under prefix, router prefix and path joined, such as
    // "/api" + "/v1/items" + "/stats". The local routers may therefore end with this function.
    table_.include_router(items, "/api");
    table_.include_router(files, "/api");
    // It would match every path, so it comes last. Without the excluded prefix it would also
    // answer the unknown and slash-ended paths below "/api/", and the 404 and 307 tests would see
    // other replies.
    table_.add("GET", "/{rest:path}", echo("fallback"), {.excluded_prefix = "/api/"});

    // No body reader is passed, so `dispatch` takes the body as already read into the request.
    route_everything_to(server_, [this](const httplib::Request& req, httplib::Response& res) {
      table_.dispatch(req, res);
    });
    port_ = server_.bind_any("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the listener runs would be lost.
    while (!server_.is_running()) std::this_thread::yield();
  }
  void TearDown() override {
    // The thread sits in `listen_after_bind` until the server stops; joining first would wait
    // forever.
    server_.stop();
    thread_.join();
  }

  httplib::Client client() const { return httplib::Client("127.0.0.1", port_); }

  // Declared before the server, and so destroyed after it, since the server's handler refers to
  // the table.
  RouteTable table_;
  ApiHttpServer server_;
  int port_ = 0;
  std::thread thread_;
};

// A client that asks for a large reply and reads none of it is dropped once the write timeout
// passes without progress: it holds neither the worker nor the reply.
TEST(ReplySending, AClientThatStopsReadingIsDroppedAfterTheWriteTimeout) {
  ApiHttpServer server;
  server.set_write_timeout(1, 0);
  // 64 MiB, far more than socket buffers normally take, so the server's writes must stall while
  // the client reads nothing.
  const std::string large(64 << 20, 'x');
  route_everything_to(server, [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(large, "text/plain");
  });
  const int port = server.bind_any("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  server::testing::RawClient reader(port);
  ASSERT_TRUE(reader.send("GET /big HTTP/1.1\r\nHost: a\r\n\r\n"));
  // Well past the one-second write timeout, with nothing read in the meantime.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const std::string got = reader.read_all(std::chrono::milliseconds(2000));
  EXPECT_TRUE(reader.closed_by_server());
  // Bytes buffered before the drop can still arrive, so the test asks for less than the whole
  // reply, not for none.
  EXPECT_LT(got.size(), large.size());
  server.stop();
  thread.join();
}

TEST(ConnectionsPerAddress, PastTheCapANewConnectionIsClosedUntilOneGoes) {
  // Set before the server is built, so the cap holds from the first connection.
  const ostrel::test_support::ScopedEnv cap(CONNECTIONS_PER_ADDRESS_VARIABLE, "3");
  ApiHttpServer server;
  route_everything_to(server, [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok", "text/plain");
  });
  const int port = server.bind_any("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  {
    std::vector<std::unique_ptr<server::testing::RawClient>> idle;
    // Three connections that send nothing fill the cap: an open connection counts even without a
    // request.
    for (int i = 0; i < 3; ++i) {
      idle.push_back(std::make_unique<server::testing::RawClient>(port));
      ASSERT_TRUE(idle.back()->connected());
    }
    server::testing::RawClient over(port);
    over.send("GET / HTTP/1.1\r\nHost: a\r\n\r\n");
    // The fourth connection gets no bytes at all, not even an error status.
    EXPECT_EQ(over.read_all(std::chrono::milliseconds(1000)), "");
    EXPECT_TRUE(over.closed_by_server());
  }
  // The idle ones are gone: their slots come back once the server sees them close.
  bool served = false;
  // The server notices the closed connections in its own time, so the test retries instead of
  // expecting the first attempt to succeed.
  for (int attempt = 0; attempt < 50 && !served; ++attempt) {
    server::testing::RawClient again(port);
    again.send("GET / HTTP/1.1\r\nHost: a\r\n\r\n");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    served = again.read_all(std::chrono::milliseconds(200)).rfind("HTTP/1.1 200", 0) == 0;
  }
  EXPECT_TRUE(served);
  server.stop();
  thread.join();
}

TEST_F(RouteTableServer, FirstPathAndMethodMatchWinsInRegistrationOrder) {
  struct Case {
    std::string method, path;
    int status;
    std::string body;
  };
  const Case cases[] = {
      {"GET", "/api/v1/items", 200, "list|"},
      {"POST", "/api/v1/items", 200, "create|"},
      // The fixed path registered first wins over the parameter that would also take it.
      {"GET", "/api/v1/items/stats", 200, "stats|"},
      {"GET", "/api/v1/items/42", 200, "get|42"},
      {"DELETE", "/api/v1/items/42", 200, "delete|42"},
      {"GET", "/api/v1/items/by-number/7", 200, "number|7"},
      // Percent-decoded before matching; a path parameter takes the slashes.
      {"GET", "/api/v1/files/a/b%20c.txt", 200, "file|a/b c.txt"},
      {"GET", "/api/v1/files/", 200, "file|"},
      {"GET", "/deep/link", 200, "fallback|deep/link"},
      {"GET", "/", 200, "fallback|"},
  };
  for (const Case& c : cases) {
    auto res = c.method == "GET"    ? client().Get(c.path)
               : c.method == "POST" ? client().Post(c.path, "", "text/plain")
                                    : client().Delete(c.path);
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(res->body, c.body) << c.method << " " << c.path;
  }
}

TEST_F(RouteTableServer, PathOnlyMatchAnswers405WithTheAllowedMethods) {
  // Two routes match this path, GET and DELETE, but neither takes PUT. `dispatch` remembers the
  // first one, so Allow lists its GET plus the HEAD that goes with it.
  auto res = client().Put("/api/v1/items/42", "", "text/plain");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 405);
  EXPECT_EQ(res->body, R"({"detail":"Method Not Allowed"})");
  EXPECT_EQ(res->get_header_value("Allow"), "GET, HEAD");
}

TEST_F(RouteTableServer, TrailingSlashTwinRedirectsKeepingTheQuery) {
  // No route takes the path with its slash, as "/{item_id}" needs at least one character. The twin
  // "/api/v1/items" matches, and the query is added back from the request target. The client does
  // not follow redirects by default, so the 307 itself is seen.
  auto res = client().Get("/api/v1/items/?limit=2");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 307);
  EXPECT_EQ(res->get_header_value("Location"), "/api/v1/items?limit=2");
  // A Host header cannot point it at another site.
  auto forged = client().Get("/api/v1/items/", {{"Host", "evil.example"}});
  ASSERT_TRUE(forged);
  EXPECT_EQ(forged->get_header_value("Location"), "/api/v1/items");
  // A method the twin does not take still redirects: the twin matches its path.
  auto put = client().Put("/api/v1/items/", "", "text/plain");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 307);
}

TEST_F(RouteTableServer, NoMatchAnswers404Detail) {
  // Each fails with its twin too: "x7" is no int, and "/api/x" still lies below the prefix the
  // fallback excludes.
  for (const char* path : {"/api/v1/nothing", "/api/v1/items/by-number/x7", "/api/x/"}) {
    auto res = client().Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404) << path;
    EXPECT_EQ(res->body, R"({"detail":"Not Found"})") << path;
  }
}

TEST_F(RouteTableServer, HeadTakesGetRoutesAndHttpErrorsBecomeTheirReplies) {
  // `takes` looks HEAD up as GET, so the "/{item_id}" route answers.
  auto head = client().Head("/api/v1/items/42");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);

  auto res = client().Get("/api/v1/items/raise/http");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 418);
  EXPECT_EQ(res->body, R"({"detail":"teapot"})");
  EXPECT_EQ(res->get_header_value("X-Why"), "test");
}

TEST(PathPattern, RefusesUnknownConvertorsAndShowsSchemaPaths) {
  // The constructor throws, so a misspelt convertor fails when the route is registered, not when a
  // request arrives.
  EXPECT_THROW(PathPattern("/a/{x:float32}"), InvalidValue);
  EXPECT_EQ(PathPattern("/v1/lineage/{fqn:path}").schema_path(), "/v1/lineage/{fqn}");
  const PathPattern dots("/a.b/{x}");
  EXPECT_TRUE(dots.matches("/a.b/1"));
  EXPECT_FALSE(dots.matches("/aXb/1"));  // literal text is escaped
}

TEST(OpenApi, ListsRoutesWithTagDescriptionAndSchemaPathsButNotHiddenOnes) {
  RouteTable table;
  Router router("/v1/things", "things");
  router.get("/{thing_id:path}", echo("x"), {.name = "get_thing", .description = "One thing."});
  router.post("", echo("x"));
  table.include_router(router, "/api");
  table.add("GET", "/{rest:path}", echo("spa"), {.include_in_schema = false});
  // An operation is tied to its route by method and full path, prefix included. Only the POST
  // route has one here; the GET route relies on its own RouteInfo.
  const Json schema = openapi_schema(
      table,
      {.title = "T",
       .description = "D",
       .version = "1",
       .components = {{"Thing", {{"type", "object"}}}},
       .operations = {{.method = "POST",
                       .path = "/api/v1/things",
                       .access = "a signed-in user",
                       .name = "create_thing",
                       .body = BodyKind::JSON,
                       .body_schema = "Thing",
                       .query = {{.name = "dry_run", .type = "boolean", .default_value = false}},
                       .reply_schema = "Thing"}},
       .token_url = "/api/login"});
  // The two "things" paths; the hidden fallback adds none.
  ASSERT_EQ(schema["paths"].size(), 2u);
  const Json& get = schema["paths"]["/api/v1/things/{thing_id}"]["get"];
  EXPECT_EQ(get["tags"], Json::array({"things"}));
  EXPECT_EQ(get["description"], "One thing.");  // the application says nothing of it
  // Derived from the route's name: "get_thing" is split at the underscore and each word
  // capitalised.
  EXPECT_EQ(get["summary"], "Get Thing");
  EXPECT_FALSE(get.contains("security"));
  EXPECT_TRUE(get["responses"].contains("422"));  // its path parameter
  // What the application says of an operation: name, access, body, query and reply.
  const Json& post = schema["paths"]["/api/v1/things"]["post"];
  EXPECT_EQ(post["operationId"], "create_thing");
  EXPECT_EQ(post["description"], "Access: a signed-in user.");
  EXPECT_EQ(post["security"], Json::parse(R"([{"OAuth2PasswordBearer": []}])"));
  EXPECT_EQ(post["requestBody"]["content"]["application/json"]["schema"]["$ref"],
            "#/components/schemas/Thing");
  // The path has no parameter of its own, so the query parameter comes first. A default of false
  // must be written out, not taken for a missing one.
  EXPECT_EQ(post["parameters"][0]["schema"]["default"], false);
  EXPECT_EQ(post["responses"]["200"]["content"]["application/json"]["schema"]["$ref"],
            "#/components/schemas/ApiResponse_Thing_");
  // The reply schema is wrapped: the generated component holds the named schema as the first
  // alternative of its `data`.
  EXPECT_EQ(schema["components"]["schemas"]["ApiResponse_Thing_"]["properties"]["data"]["anyOf"][0]
                  ["$ref"],
            "#/components/schemas/Thing");
  EXPECT_EQ(schema["components"]["securitySchemes"]["OAuth2PasswordBearer"]["flows"]["password"]
                  ["tokenUrl"],
            "/api/login");
  EXPECT_EQ(schema["info"]["version"], "1");
}

TEST(RouteTableRouters, AStreamingRouteOfARouterGetsTheBodyReader) {
  RouteTable table;
  Router router("/v1/files", "files");
  std::string received;
  router.stream("POST", "/upload",
                [&received](const httplib::Request&, httplib::Response& res,
                            const httplib::ContentReader& body) {
                  body([&received](const char* data, std::size_t length) {
                    received.append(data, length);
                    return true;
                  });
                  res.status = 201;
                });
  table.include_router(router, "/api");
  httplib::Request req;
  req.method = "POST";
  req.path = "/api/v1/files/upload";
  httplib::Response res;
  // The first function serves a plain body, the second a multipart one. The handler passes a
  // single receiver, so the first runs and delivers "abc" in one piece.
  const httplib::ContentReader reader(
      [](httplib::ContentReceiver receive) { return receive("abc", 3); },
      [](httplib::MultipartContentHeader, httplib::ContentReceiver) { return true; });
  // Passing the reader marks the body as unread. For a streaming route the table hands it on
  // untouched, so the handler itself receives all three bytes.
  table.dispatch(req, res, &reader);
  EXPECT_EQ(res.status, 201);
  EXPECT_EQ(received, "abc");
}

}  // namespace
}  // namespace ostrel::server::api::routing
