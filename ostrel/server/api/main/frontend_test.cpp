/*
 * Checks the front-end routes through a running application server, with three fixtures that
 * differ in what lies on disk: a full build, an index page alone, and nothing added. Short
 * distinct file contents such as "INDEX" and "SECRET" show in the reply body which file was
 * served. The tables pair request paths with the expected status, and the body is compared as well
 * because the fallback answers 200 even for paths it refuses to resolve.
 */
#include "ostrel/server/api/main/frontend.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "ostrel/server/api/main/app_test_server.hpp"

namespace ostrel::server::api::main {
namespace {
namespace fs = std::filesystem;

// The temporary stream closes at the end of its statement, so the text is on disk when this
// returns.
void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// root/index.html, root/favicon.ico, root/assets/app.js; a sibling "frontend2" beside the root
// (sharing its name as a prefix), a secret outside and a link inside pointing at it.
class WithFrontend : public testing::AppServer {
 protected:
  void prepare(const fs::path& root) override {
    write(root / "index.html", "INDEX");
    write(root / "favicon.ico", "ICON");
    write(root / "assets" / "app.js", "JS");
    write(root.parent_path() / "frontend2" / "notes.txt", "SIBLING");
    write(root.parent_path() / "secret.txt", "SECRET");
    fs::create_symlink(root.parent_path() / "secret.txt", root / "link.txt");
  }
};

TEST_F(WithFrontend, ServesFilesInsideTheRootAndIndexForEverythingElse) {
  struct Case {
    std::string path;
    int status;
    std::string body;
  };
  // Under "/assets/" a path that leaves the folder or names nothing is a 404; elsewhere the same
  // kind of path yields the index page. "%2F" and "%00" test the decoded forms, a slash and a NUL.
  // Plain "/assets" names a directory, not a regular file, so it falls back too.
  const Case cases[] = {
      {"/", 200, "INDEX"},
      {"/projects/42/lineage", 200, "INDEX"},
      {"/favicon.ico", 200, "ICON"},
      {"/assets/app.js", 200, "JS"},
      {"/assets/missing.js", 404, R"({"detail":"Not Found"})"},
      {"/assets/..%2F..%2Fsecret.txt", 404, R"({"detail":"Not Found"})"},
      {"/%2E%2E/%2E%2E/secret.txt", 200, "INDEX"},
      {"/..%2Fsecret.txt", 200, "INDEX"},
      {"/../frontend2/notes.txt", 200, "INDEX"},
      {"/..%2Ffrontend2%2Fnotes.txt", 200, "INDEX"},
      {"/link.txt", 200, "INDEX"},
      {"//etc/passwd", 200, "INDEX"},
      {"/assets", 200, "INDEX"},
      {"/index.html%00.txt", 200, "INDEX"},
  };
  for (const Case& c : cases) {
    auto res = client().Get(c.path);
    // Stops the test before a failed request's empty result is dereferenced.
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, c.status) << c.path;
    EXPECT_EQ(res->body, c.body) << c.path;
  }
  auto page = client().Get("/");
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
}

// POST to "/elsewhere" is a 405 rather than a 404 because the fallback pattern matches the path
// but is registered for GET alone.
TEST_F(WithFrontend, ApiPathsNeverReachTheFrontEnd) {
  struct Case {
    std::string method, path;
    int status;
  };
  const Case cases[] = {
      {"GET", "/api/v1/nothing-here", 404},  {"GET", "/api/analyze", 405},
      {"POST", "/api/v1/nothing-here", 404}, {"GET", "/api/health", 200},
      {"POST", "/elsewhere", 405},           {"GET", "/openapi.json", 200},
  };
  for (const Case& c : cases) {
    auto res = c.method == "GET" ? client().Get(c.path) : client().Post(c.path, "", "text/plain");
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, c.status) << c.method << " " << c.path;
    EXPECT_NE(res->body, "INDEX") << c.path;
  }
  const Json paths = body(client().Get("/openapi.json"))["paths"];
  // Both front-end routes are registered with include_in_schema off, so neither may show up among
  // the documented paths.
  EXPECT_FALSE(paths.contains("/"));
  EXPECT_FALSE(paths.contains("/{full_path}"));
}

// With no assets folder the "/assets" mount is not registered, so the request reaches the
// fallback, finds no such file and gets the index page instead of a 404.
class IndexWithoutAssets : public testing::AppServer {
 protected:
  void prepare(const fs::path& root) override { write(root / "index.html", "INDEX"); }
};

TEST_F(IndexWithoutAssets, AssetPathsFallBackToIndex) {
  auto res = client().Get("/assets/app.js");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "INDEX");
}

// Adds no index page, so mount_frontend returns before registering anything and even "/" is
// unknown.
class WithoutFrontend : public testing::AppServer {};

TEST_F(WithoutFrontend, UnknownPathsAre404AndRootIsNotServed) {
  for (const char* path : {"/", "/projects/42", "/api/v1/nothing-here"}) {
    auto res = client().Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404) << path;
    EXPECT_EQ(res->body, R"({"detail":"Not Found"})");
  }
  auto post = client().Post("/api/v1/nothing-here", "", "text/plain");
  EXPECT_EQ(post->status, 404);
}

}  // namespace
}  // namespace ostrel::server::api::main
