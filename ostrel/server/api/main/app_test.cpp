/*
 * Runs the built application on a local port and checks the status, headers, body and request-log
 * lines a real HTTP client gets. The fixture's customise adds small routes that provoke one
 * behaviour each, and the base SetUp calls it after the application is built and before it serves.
 * A test sends its request through client() and then reads the log through lines_for, so it relies
 * on the line being written before the reply arrives. Each test has its own server and record
 * buffer, which is why exact line counts hold.
 */
#include "ostrel/server/api/main/app.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "ostrel/server/api/main/app_test_server.hpp"
#include "ostrel/server/api/routing/http_error.hpp"

namespace ostrel::server::api::main {
namespace {

class Application : public testing::AppServer {
 protected:
  void customise(App& app) override {
    app.routes.add("GET", "/api/test/raise", [](const httplib::Request&, httplib::Response&) {
      // The type and text thrown here are looked for in the log by
      // UnhandledErrorIsOneErrorLineAndPlain500, so change both together.
      throw std::runtime_error("boom in handler");
    });
    app.routes.add("GET", "/api/test/created", [](const httplib::Request&, httplib::Response& res) {
      res.status = 201;
      res.set_content("{}", "application/json");
    });
    app.routes.add("POST", "/api/test/small",
                   [](const httplib::Request& req, httplib::Response& res) {
                     // Replies with the number of bytes that reached the handler, so a body of
                     // exactly 10 answers "10", while a longer one must be refused before this
                     // runs.
                     res.set_content(std::to_string(req.body.size()), "text/plain");
                   },
                   {.max_body_bytes = 10, .too_large_detail = "File too large"});
    app.routes.add_streaming(
        "POST", "/api/test/stream",
        [](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& body) {
          std::size_t total = 0;
          // The body comes in pieces through the reader instead of in req.body. Returning true
          // asks for the next piece; false would cancel the read.
          body([&total](const char*, std::size_t length) {
            total += length;
            return true;
          });
          res.set_content(std::to_string(total), "text/plain");
        },
        {.max_body_bytes = std::size_t{1} << 30});
    app.routes.add("POST", "/api/test/form",
                   [](const httplib::Request& req, httplib::Response& res) {
                     std::string out;
                     // httplib keeps the parts in a map ordered by field name, so the output
                     // follows the names and not the order of sending.
                     for (const auto& [name, part] : req.files)
                       out += name + "=" + part.content + ";";
                     res.set_content(out, "text/plain");
                   });
    app.routes.add("GET", "/api/test/unauthorised",
                   [](const httplib::Request&, httplib::Response&) {
                     throw routing::HttpError(401, "Not authenticated");
                   });
  }

  // The request-log lines about `path`.
  std::vector<std::string> lines_for(const std::string& path) const {
    std::vector<std::string> out;
    for (const std::string& line : log_lines()) {
      // The spaces on both sides make the whole path match: "/api/test" does not pick up "GET
      // /api/test/raise -> 500".
      if (line.find(" " + path + " ") != std::string::npos) out.push_back(line);
    }
    return out;
  }
};

TEST_F(Application, HealthAnswersVersionWithoutTokenAndIsLoggedAtInfo) {
  auto res = client().Get("/api/health");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(body(res), Json::parse(R"({"status": "ok", "version": "0.10.0"})"));
  const auto lines = lines_for("/api/health");
  ASSERT_EQ(lines.size(), 1u);
  // regex_match must cover the whole line, so nothing may follow the duration, which has one
  // decimal, as in "info|GET /api/health -> 200 (1.3ms)".
  EXPECT_TRUE(
      std::regex_match(lines[0], std::regex(R"(info\|GET /api/health -> 200 \(\d+\.\dms\))")))
      << lines[0];
}

TEST_F(Application, LogLevelFollowsStatusAndThePathCarriesNoQuery) {
  struct Case {
    std::string path;
    std::string level;
    int status;
  };
  // Success and redirect log at info, client errors at warning. The 307 is seen as such because
  // httplib does not follow redirects by default, and the 405 comes from a GET on a path that
  // takes POST.
  const Case cases[] = {
      {"/api/test/created?token=s3cret", "info", 201},    {"/api/dialects/", "info", 307},
      {"/api/nothing-here?token=s3cret", "warning", 404}, {"/api/analyze", "warning", 405},
      {"/api/test/unauthorised", "warning", 401},
  };
  for (const Case& c : cases) {
    auto res = client().Get(c.path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << c.path;
    // Without a '?' find returns npos and the whole path stays; "/api/test/created?token=s3cret"
    // becomes "/api/test/created".
    const std::string path = c.path.substr(0, c.path.find('?'));
    const auto lines = lines_for(path);
    ASSERT_EQ(lines.size(), 1u) << c.path;
    EXPECT_EQ(lines[0].substr(0, lines[0].find('|')), c.level) << lines[0];
    EXPECT_NE(lines[0].find("GET " + path + " -> " + std::to_string(c.status)), std::string::npos);
  }
  // Goes over the whole log and not just the lines of one path, so a query value leaking into
  // another record is caught too.
  for (const std::string& line : log_lines()) EXPECT_EQ(line.find("s3cret"), std::string::npos);
}

TEST_F(Application, ValidationFailureIsLoggedAtWarningWith422) {
  auto res = client().Post("/api/analyze", "not json", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 422);
  const auto lines = lines_for("/api/analyze");
  ASSERT_EQ(lines.size(), 1u);
  // rfind with position 0 can match only at the start, so 0 means the line begins with this text
  // and anything else is npos.
  EXPECT_EQ(lines[0].rfind("warning|POST /api/analyze -> 422", 0), 0u) << lines[0];
}

TEST_F(Application, UnhandledErrorIsOneErrorLineAndPlain500) {
  auto res = client().Get("/api/test/raise");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500);
  // The client gets a fixed text; the exception's own words may appear only in the log.
  EXPECT_EQ(res->body, "Internal Server Error");
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  const auto lines = lines_for("/api/test/raise");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("error|GET /api/test/raise -> 500 (", 0), 0u) << lines[0];
  // The record itself contains a line break, yet it is one entry in the buffer, hence the count of
  // 1 above.
  EXPECT_NE(lines[0].find("UNHANDLED\nstd::runtime_error: boom in handler"), std::string::npos);
}

TEST_F(Application, ControlCharactersInPathsCannotForgeLogLines) {
  // %0A decodes to a line break and %20 to a space. The log has to show the break as the four
  // characters \x0a, so the text after it stays on the same line.
  auto res = client().Get("/api/x%0AINFO%20forged");
  ASSERT_TRUE(res);
  for (const std::string& line : log_lines()) {
    if (line.find("forged") != std::string::npos) {
      EXPECT_NE(line.find("/api/x\\x0aINFO forged"), std::string::npos) << line;
    }
  }
}

TEST_F(Application, PreflightIsAnsweredByTheCrossOriginLayerAndLogged) {
  httplib::Headers headers{{"Origin", "http://elsewhere.example"},
                           {"Access-Control-Request-Method", "POST"},
                           {"Access-Control-Request-Headers", "authorization, content-type"}};
  auto res = client().Options("/api/v1/tasks", headers);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*");
  // The allowed headers repeat what the preflight asked for.
  EXPECT_EQ(res->get_header_value("Access-Control-Allow-Headers"), "authorization, content-type");
  EXPECT_EQ(res->get_header_value("Access-Control-Max-Age"), "600");
  // Browsers reject credentials together with the origin "*", so the two headers must not appear
  // together.
  EXPECT_FALSE(res->has_header("Access-Control-Allow-Credentials"));
  EXPECT_EQ(lines_for("/api/v1/tasks").size(), 1u);

  auto simple = client().Get("/api/health", {{"Origin", "http://elsewhere.example"}});
  ASSERT_TRUE(simple);
  EXPECT_EQ(simple->get_header_value("Access-Control-Allow-Origin"), "*");
  EXPECT_FALSE(simple->has_header("Access-Control-Allow-Credentials"));
  // Without an Origin no cross-origin header is added.
  auto plain = client().Get("/api/health");
  EXPECT_FALSE(plain->has_header("Access-Control-Allow-Origin"));
}

TEST_F(Application, SchemaAndDocumentationPagesAreServed) {
  auto schema = client().Get("/openapi.json");
  ASSERT_TRUE(schema);
  ASSERT_EQ(schema->status, 200);
  const Json paths = body(schema)["paths"];
  ASSERT_TRUE(paths.contains("/api/health"));
  EXPECT_EQ(paths["/api/health"]["get"]["tags"], Json::array({"health"}));
  EXPECT_TRUE(paths.contains("/api/v1/lineage/{fqn}"));
  // The schema leaves out the route that serves it.
  EXPECT_FALSE(paths.contains("/openapi.json"));
  EXPECT_EQ(body(schema)["info"]["title"], "Ostrel Data Lineage API");
  for (const char* page : {"/docs", "/redoc", "/docs/oauth2-redirect"}) {
    auto res = client().Get(page);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << page;
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
  }
}

TEST_F(Application, EachRouteReadsItsBodyWithinItsOwnLimit) {
  // Ten bytes equal the limit and still pass; eleven, below, do not.
  auto small = client().Post("/api/test/small", std::string(10, 'x'), "text/plain");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->body, "10");
  // Declared too long: refused before reading, with the route's own detail.
  auto declared = client().Post("/api/test/small", std::string(11, 'x'), "text/plain");
  EXPECT_EQ(declared->status, 413);
  EXPECT_EQ(declared->body, R"({"detail":"File too large"})");
  // Sent in chunks without a length: refused while reading.
  std::size_t sent = 0;
  // With a content provider and no length httplib sends chunks, so there is no Content-Length to
  // judge by. Up to 4 pieces of 8 bytes are offered, and the second one, at 16 bytes, crosses the
  // limit of 10.
  auto chunked = client().Post(
      "/api/test/small",
      [&sent](std::size_t, httplib::DataSink& sink) {
        if (sent < 4) {
          sink.write("abcdefgh", 8);
          ++sent;
        } else {
          sink.done();
        }
        return true;
      },
      "text/plain");
  ASSERT_TRUE(chunked);
  EXPECT_EQ(chunked->status, 413);
  EXPECT_EQ(chunked->body, R"({"detail":"File too large"})");

  // 3 << 20 is 3,145,728 bytes, far below this route's limit of 1 << 30, so the full count must
  // come back.
  const std::string upload(3 << 20, 'u');
  auto streamed = client().Post("/api/test/stream", upload, "application/octet-stream");
  ASSERT_TRUE(streamed);
  EXPECT_EQ(streamed->body, std::to_string(upload.size()));

  httplib::MultipartFormDataItems form{{"file", "first", "a.sql", "text/plain"},
                                       {"note", "second", "", ""}};
  auto parts = client().Post("/api/test/form", form);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->body, "file=first;note=second;");
}

TEST_F(Application, BodiesOverTheLimitAre413BeforeTheyAreRead) {
  httplib::Client raw = client();
  // Only the header claims the size: the server must refuse without waiting for the body.
  raw.set_read_timeout(5, 0);
  const std::string small(16, 'x');
  // One byte over the default limit is declared while only 16 bytes are sent. The request is built
  // by hand so that the declared length can differ from the real one.
  httplib::Headers headers{{"Content-Length", std::to_string(routing::DEFAULT_MAX_BODY_BYTES + 1)}};
  httplib::Request req;
  req.method = "POST";
  req.path = "/api/analyze";
  req.headers = headers;
  req.body = small;
  auto res = raw.send(req);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  EXPECT_EQ(res->body, R"({"detail":"Request Entity Too Large"})");
  const auto lines = lines_for("/api/analyze");
  // A request refused for its size still leaves its one log line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("warning|POST /api/analyze -> 413", 0), 0u);
}

}  // namespace
}  // namespace ostrel::server::api::main
