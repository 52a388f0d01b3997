/*
 * Derived fixtures supply the routers; SetUp creates the accounts, mounts the routers, binds a
 * free loopback port and listens on a background thread, and TearDown stops the server and joins
 * that thread. Tests go through call(), which opens a new client for each request and sends the
 * account's token. The environment has to be set up before the first fixture, because creating an
 * account writes to the user store and signs a token.
 */
#pragma once
// An in-process HTTP server with the ingestion routes for the tests. The stores are process-wide,
// so one data directory serves the whole test binary; every test gets fresh accounts (admin,
// editor, viewer, a disabled one) and their tokens.
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/server/api/routing/serve_routers.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/testing/temp_dir.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::server::api::routers::ingestion_support::testing {

// The data directory of the whole binary, set before any store is made.
class DataDirEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The directory comes first because the variable set next takes its path.
    dir_ = std::make_unique<ostrel::test_support::TempDir>();
    env_ =
        std::make_unique<ostrel::test_support::ScopedEnv>("OSTREL_DATA_DIR", dir_->path().c_str());
    // expect_refusals relies on this key differing from the one that signs its forged token.
    key_ = std::make_unique<ostrel::test_support::ScopedEnv>("OSTREL_SECRET_KEY",
                                                             "ingestion-tests-signing-secret-000");
  }
  void TearDown() override {
    // Released in reverse order of creation, so the variable naming the directory is let go before
    // the directory object is destroyed.
    key_.reset();
    env_.reset();
    dir_.reset();
  }
  // Valid only between SetUp and TearDown: outside that span dir_ is null.
  static const std::filesystem::path& path() { return dir_->path(); }

 private:
  static inline std::unique_ptr<ostrel::test_support::TempDir> dir_;
  std::unique_ptr<ostrel::test_support::ScopedEnv> env_;
  std::unique_ptr<ostrel::test_support::ScopedEnv> key_;
};

struct Account {
  std::string id{};
  std::string token;  // "Bearer ..."
};

class IngestionServer : public ::testing::Test {
 protected:
  // Adds the routes under test; called before the server starts.
  // The routers under test, served under "/api".
  virtual std::vector<routing::Router> routers() = 0;

  void SetUp() override {
    admin_ = account(catalog::Role::ADMIN);
    editor_ = account(catalog::Role::EDITOR);
    viewer_ = account(catalog::Role::VIEWER);
    // Created as an ADMIN and then disabled, so a refusal of this account can only come from its
    // status, not from a weak role.
    disabled_ = account(catalog::Role::ADMIN);
    storage::get_user_store().update_user(disabled_.id, {.status = catalog::UserStatus::DISABLED});
    // 256 << 20 is 268,435,456 bytes, or 256 MiB.
    server_.set_payload_max_length(std::size_t{256} << 20);
    routing::serve_routers(server_, routers());
    // Binding happens here and not in the thread, so port_ is known before any client is made. A
    // failed bind gives a port that is not positive, and the assertion then returns before the
    // thread starts.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }

  void TearDown() override {
    server_.stop();
    // The thread is not joinable when SetUp ended early; join() would throw then.
    if (thread_.joinable()) thread_.join();
  }

  // Username and e-mail are cut from a fresh UUID to keep accounts of different tests apart in the
  // shared store. The password hash is filler, since the tests sign in by token alone.
  static Account account(catalog::Role role) {
    const std::string id = uuid4();
    storage::get_user_store().create_user(id, "u" + id.substr(0, 12),
                                          "u" + id.substr(0, 8) + "@example.com",
                                          "$2b$12$notarealhashbutstoredonly", role);
    return {.id = id, .token = "Bearer " + server::auth::core::create_access_token({{"sub", id}})};
  }

  httplib::Client client() const {
    httplib::Client out("127.0.0.1", port_);
    out.set_read_timeout(120, 0);
    return out;
  }

  httplib::Headers auth(const Account& who) const { return {{"Authorization", who.token}}; }

  // A null body is sent as empty text and a GET drops the body. Any method name other than GET,
  // POST or PUT is sent as DELETE.
  httplib::Result call(const std::string& method, const std::string& path, const Account& who,
                       const Json& body = nullptr) const {
    httplib::Client c = client();
    const httplib::Headers headers = auth(who);
    const std::string text = body.is_null() ? "" : body.dump();
    if (method == "GET") return c.Get(path, headers);
    if (method == "POST") return c.Post(path, headers, text, "application/json");
    if (method == "PUT") return c.Put(path, headers, text, "application/json");
    return c.Delete(path, headers, text, "application/json");
  }

  static Json body(const httplib::Result& res) { return Json::parse(res->body); }

  // Every route refuses a missing, forged or expired token and a disabled account.
  void expect_refusals(const std::string& method, const std::string& path) const {
    // Signed with the right key for a real admin, but with a lifetime of minus 60 seconds, so only
    // the expiry can cause the refusal.
    const Account expired{.token =
                              "Bearer " + server::auth::core::create_access_token(
                                              {{"sub", admin_.id}}, std::chrono::seconds(-60))};
    const Account forged{.token = "Bearer " + server::auth::core::create_access_token(
                                                  {{"sub", admin_.id}}, std::nullopt,
                                                  "another-secret-key-of-some-length")};
    // The Authorization header is still sent, with an empty value.
    const Account missing{.token = ""};
    for (const Account* who : {&expired, &forged, &missing}) {
      auto res = call(method, path, *who, Json::object());
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 401) << method << " " << path;
    }
    // This token is valid, so the caller is recognised and the answer is 403 instead of 401.
    auto res = call(method, path, disabled_, Json::object());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403) << method << " " << path;
  }

  Account admin_, editor_, viewer_, disabled_;

  // For clients that write their bytes themselves.
  int port() const { return port_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace ostrel::server::api::routers::ingestion_support::testing
