/*
 * Runs the application for each test on a loopback port and sends it HTTP requests as the active
 * editor. SetUp opens the stores, makes the two accounts if they are absent, signs a token for
 * each, then attaches the application to the server and listens on a second thread; TearDown stops
 * the server and joins that thread. Stores and accounts outlive a test, while tokens, application,
 * port and thread belong to one fixture object. A derived fixture must run this SetUp before it
 * empties tables or sends a request.
 */
#pragma once
// The whole application on a local port over the program's one data directory (the stores are
// process-wide, fixed by their first use), with an active and a disabled account and their
// tokens. Each test empties the tables it reads first.
#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

#include "ostrel/server/api/main/app.hpp"
#include "ostrel/server/api/main/serve.hpp"
#include "ostrel/server/auth/core/auth_test_env.hpp"
#include "ostrel/server/auth/core/tokens.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/feed_store/feed_store.hpp"
#include "ostrel/storage/glossary_store/glossary_store.hpp"
#include "ostrel/storage/pipeline_store/pipeline_store.hpp"
#include "ostrel/storage/policy_store/policy_store.hpp"
#include "ostrel/storage/snapshot_store/snapshot_store.hpp"
#include "ostrel/storage/task_store/task_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::server::api::routers::governance::testing {

inline const char* ACTIVE_ID = "user-active";
inline const char* DISABLED_ID = "user-disabled";

class GovernanceServer : public ::testing::Test {
 public:
  // Empties tables of "ostrel.db" (or of `file`) so a test starts from nothing.
  static void wipe(std::initializer_list<const char*> tables, const char* file = "ostrel.db") {
    // Opened without the create flag, so a database file that does not exist yet throws here
    // instead of appearing empty.
    SQLite::Database db(runtime::data_file(file).string(), SQLite::OPEN_READWRITE);
    for (const char* table : tables) db.exec(std::string("DELETE FROM ") + table);
  }

 protected:
  void SetUp() override {
    auth::core::testing::auth_test_environment();
    // Every table exists before a test empties it.
    storage::get_asset_store();
    storage::get_datasource_store();
    storage::get_feed_store();
    storage::get_glossary_store();
    storage::get_pipeline_store();
    storage::get_policy_store();
    storage::get_snapshot_store();
    storage::get_task_store();
    storage::UserStore& users = storage::get_user_store();
    // The accounts stay in the store from one test to the next, so a second SetUp must not create
    // them again; one lookup stands for both, as they are made together.
    if (!users.get_user(ACTIVE_ID)) {
      users.create_user(ACTIVE_ID, "active", "active@example.com", "x", catalog::Role::EDITOR);
      users.create_user(DISABLED_ID, "disabled", "disabled@example.com", "x",
                        catalog::Role::VIEWER);
      users.update_user(DISABLED_ID, {.status = catalog::UserStatus::DISABLED});
    }
    token_ = "Bearer " + auth::core::create_access_token({{"sub", ACTIVE_ID}});
    // Signed the same way as the active token, so a refusal of it comes from the account's status
    // and not from a bad signature.
    disabled_token_ = "Bearer " + auth::core::create_access_token({{"sub", DISABLED_ID}});
    app_ = main::build_app({.setup_logging = false});
    main::attach(*app_, server_);
    // Binding comes before the thread starts, so the test knows the port before the first request;
    // if it fails, the assertion below leaves SetUp with no thread, which is why TearDown asks
    // joinable().
    port_ = server_.bind_any("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }

  void TearDown() override {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  httplib::Client client() const {
    httplib::Client out("127.0.0.1", port_);
    out.set_read_timeout(60, 0);
    return out;
  }
  httplib::Headers auth(const std::string& token) const { return {{"Authorization", token}}; }

  httplib::Result get(const std::string& path) const { return client().Get(path, auth(token_)); }
  httplib::Result post(const std::string& path, const Json& body) const {
    return client().Post(path, auth(token_), body.dump(), "application/json");
  }
  httplib::Result put(const std::string& path, const Json& body) const {
    return client().Put(path, auth(token_), body.dump(), "application/json");
  }
  httplib::Result del(const std::string& path) const { return client().Delete(path, auth(token_)); }

  // The envelope of a reply that must be HTTP 200.
  static Json envelope(const httplib::Result& res) {
    EXPECT_TRUE(res);
    // EXPECT_TRUE does not leave the function, so this return keeps a failed connection from being
    // dereferenced. HTTP 200 alone is checked: the envelope's own code may still report a failure.
    if (!res) return nullptr;
    EXPECT_EQ(res->status, 200) << res->body;
    return Json::parse(res->body, nullptr, false);
  }

  std::string token_;
  std::string disabled_token_;
  // Declared ahead of server_, so it is destroyed after the server that was attached to it.
  std::unique_ptr<main::App> app_;

 private:
  routing::ApiHttpServer server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace ostrel::server::api::routers::governance::testing
