/*
 * Runs the routers behind a real HTTP server for the length of the test program and gives tests
 * clients to call it with. GoogleTest calls SetUp before the first test, which sets the variables,
 * opens the stores and starts the listening thread; clients then find the server through the
 * static port. The helpers build on each other: new_user posts through admin, which logs in
 * through form_login, and replies are parsed by body_of. None of them works before SetUp has run.
 */
#pragma once
// For the access and team route tests: one real server on a local port for the whole test
// binary, since the stores are process-wide and bind to the data directory of their first use.
// Its data directory is a fresh temporary folder with an administrator "admin".
#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "ostrel/server/api/routers/auth/auth.hpp"
#include "ostrel/server/api/routers/teams/teams.hpp"
#include "ostrel/server/api/routing/serve_routers.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/team_store/team_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::server::api::routers::testing {

// Given to the server through its environment and used again by admin(), so both sides agree.
inline constexpr const char* ADMIN_PASSWORD = "admin-password-1";

class AccessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<ostrel::test_support::TempDir>();
    data_env_ =
        std::make_unique<ostrel::test_support::ScopedEnv>("OSTREL_DATA_DIR", dir_->path().c_str());
    admin_env_ =
        std::make_unique<ostrel::test_support::ScopedEnv>("OSTREL_ADMIN_PASSWORD", ADMIN_PASSWORD);
    secret_env_ =
        std::make_unique<ostrel::test_support::ScopedEnv>("OSTREL_SECRET_KEY", "route-test-key");
    // Called for the first use alone, results dropped: it has to fall after the variables are set
    // and before the server thread can get there.
    storage::get_user_store();
    storage::get_team_store();
    storage::get_asset_store();
    server::auth::core::secret_key();
    routing::serve_routers(server_, {auth::router(), teams::router()});
    // Binding apart from listening makes the port known before the thread starts. A failed bind
    // gives a negative number, and the assertion then leaves SetUp with no thread started.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    // stop() makes the blocking listen call return, so the join can finish. The thread is not
    // joinable when SetUp gave up early.
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  static int port() { return port_; }
  // Valid only once SetUp has made the folder; before that dir_ is null.
  static const std::filesystem::path& data_dir() { return dir_->path(); }

 private:
  static inline std::unique_ptr<ostrel::test_support::TempDir> dir_;
  std::unique_ptr<ostrel::test_support::ScopedEnv> data_env_, admin_env_, secret_env_;
  httplib::Server server_;
  static inline int port_ = 0;
  std::thread thread_;
};

// `inline` gives the binary one registration however many test sources include this header;
// without it each would start its own server. GoogleTest owns and deletes the environment.
inline ::testing::Environment* const ACCESS_ENVIRONMENT =
    ::testing::AddGlobalTestEnvironment(new AccessEnvironment);

// Requests as one caller; names made unique per call, as every test shares the stores.
class AccessClient {
 public:
  // An empty token makes an anonymous caller: no Authorization header is sent.
  explicit AccessClient(std::string token = {}) : token_(std::move(token)) {}

  httplib::Headers headers() const {
    httplib::Headers out;
    if (!token_.empty()) out.emplace("Authorization", "Bearer " + token_);
    return out;
  }
  // Made anew for each request, so no connection state passes from one call to the next.
  httplib::Client client() const {
    httplib::Client out("127.0.0.1", AccessEnvironment::port());
    out.set_read_timeout(60, 0);
    return out;
  }
  httplib::Result get(const std::string& path) const { return client().Get(path, headers()); }
  httplib::Result post(const std::string& path, const Json& body = Json::object()) const {
    return client().Post(path, headers(), body.dump(), "application/json");
  }
  httplib::Result put(const std::string& path, const Json& body) const {
    return client().Put(path, headers(), body.dump(), "application/json");
  }
  httplib::Result del(const std::string& path, const Json* body = nullptr) const {
    if (body) return client().Delete(path, headers(), body->dump(), "application/json");
    return client().Delete(path, headers());
  }
  const std::string& token() const { return token_; }

 private:
  std::string token_;
};

// EXPECT rather than ASSERT, which cannot be used in a function that returns a value; without a
// reply the caller gets a null Json. A body that is not JSON throws.
inline Json body_of(const httplib::Result& res) {
  EXPECT_TRUE(res) << "no reply";
  return res ? Json::parse(res->body) : Json();
}

// The counter is shared by all stems: unique("viewer") may give viewer0 and then unique("editor")
// editor1.
inline std::string unique(const std::string& stem) {
  static std::atomic<int> counter{0};
  return stem + std::to_string(counter++);
}

// The token of a password login through the OAuth2 form.
inline std::string form_login(const std::string& username, const std::string& password) {
  httplib::Client client("127.0.0.1", AccessEnvironment::port());
  const auto res = client.Post("/api/v1/auth/login",
                               httplib::Params{{"username", username}, {"password", password}});
  const Json reply = body_of(res);
  if (!reply.value("success", false)) return {};
  return reply["data"]["access_token"];
}

// Logs in afresh on each call, new_user's included.
inline AccessClient admin() { return AccessClient(form_login("admin", ADMIN_PASSWORD)); }

struct CreatedUser {
  std::string id;
  std::string username;
  AccessClient client;
};

// A new account made by the administrator, logged in.
inline CreatedUser new_user(const std::string& stem, const std::string& role = "viewer") {
  const std::string username = unique(stem);
  const Json reply =
      body_of(admin().post("/api/v1/auth/users", {{"username", username},
                                                  {"email", username + "@example.com"},
                                                  {"password", "password-" + username},
                                                  {"role", role}}));
  // The password follows from the name: for viewer3 it is password-viewer3, which the login below
  // relies on.
  EXPECT_TRUE(reply["success"]) << reply.dump();
  return {reply["data"]["id"], username,
          AccessClient(form_login(username, "password-" + username))};
}

}  // namespace ostrel::server::api::routers::testing
