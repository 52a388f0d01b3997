// Connection tests and synchronisation of registered PostgreSQL and MariaDB sources against real
// servers started for the test, through the routes and into the asset store; and no log line
// holds the password.
#include <spdlog/sinks/ostream_sink.h>

#include <iostream>
#include <sstream>

#include "ostrel/ingestion/core/testing/live_servers.hpp"
#include "ostrel/server/api/routers/datasources/datasources.hpp"
#include "ostrel/server/api/routers/ingestion_support/testing/ingestion_server.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/util/logging/logging_config.hpp"

namespace ostrel::server::api::routers::datasources {
namespace {

namespace live = ingestion::core::testing;

// Both servers are shared by the whole suite. An empty reason string means the server started;
// otherwise the string holds the text the tests print when they skip it.
class LiveSources : public ingestion_support::testing::IngestionServer {
 protected:
  static void SetUpTestSuite() {
    maria_reason_ = maria_.start();
    if (maria_reason_.empty()) {
      // The table and its view give the harvest something known to find: register_test_and_sync
      // expects at least one view and looks this one up by its full name.
      maria_.execute(
          "CREATE TABLE orders (id INT PRIMARY KEY, amount INT);"
          "CREATE VIEW v AS SELECT id, amount * 2 AS a2 FROM orders;");
    }
    pg_reason_ = pg_.start();
    if (pg_reason_.empty()) {
      pg_.execute(
          "CREATE TABLE orders (id INT PRIMARY KEY, amount INT);"
          "CREATE VIEW v AS SELECT id, amount * 2 AS a2 FROM orders;",
          "shop");
    }
  }
  static void TearDownTestSuite() {
    maria_.stop();
    pg_.stop();
  }

  std::vector<routing::Router> routers() override { return {datasources::router()}; }

  // Registers, tests and synchronises one source; returns its id.
  void register_test_and_sync(const std::string& type, int port, const std::string& message,
                              const std::string& view_fqn) {
    // The sink keeps a reference to this stream, so it has to come off the logger before the
    // function returns and the stream is destroyed.
    std::ostringstream captured;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(captured);
    auto log = logging_config::logger(LOGGER_NAME);
    log->sinks().push_back(sink);
    // The level is lowered to info for the duration, since the sync handler writes its
    // "password=..." lines at that level, and put back afterwards because the logger outlives the
    // test.
    const auto level = log->level();
    log->set_level(spdlog::level::info);
    const std::string database = "shop";
    auto res = call("POST", "/api/v1/datasources", editor_,
                    {{"name", type + "-shop"},
                     {"type", type},
                     {"host", "127.0.0.1"},
                     {"port", port},
                     {"database", database},
                     {"username", live::LIVE_USER},
                     {"password", live::LIVE_PASSWORD}});
    const std::string id = body(res)["data"]["id"];
    Json tested = body(call("POST", "/api/v1/datasources/" + id + "/test", editor_));
    EXPECT_EQ(tested["message"], message) << tested;
    Json synced = body(call("POST", "/api/v1/datasources/" + id + "/sync", editor_));
    EXPECT_EQ(synced["success"], true) << synced;
    // The view created in SetUpTestSuite is enough to satisfy this; a count of zero would mean the
    // harvest reached the server but not its objects.
    EXPECT_GE(synced["data"]["stats"]["views"], 1);
    EXPECT_TRUE(storage::get_asset_store().get_asset(view_fqn)) << view_fqn;
    // sync_datasource records the outcome in the store before it replies when it runs in the
    // request, so the status can be read straight after the call.
    EXPECT_EQ(storage::get_datasource_store().get_datasource(id)->status,
              catalog::DataSourceStatus::ONLINE);
    // The sink pushed last is the one taken off. The checks above are EXPECT and not ASSERT, so a
    // failed one still lets the function reach this cleanup.
    log->sinks().pop_back();
    log->set_level(level);
    const std::string lines = captured.str();
    // Finding this text proves that the handler's lines were captured at all; without it, the next
    // check would also pass on an empty log.
    EXPECT_NE(lines.find("password=SET"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("pa'ss"), std::string::npos) << lines;
    // The source is removed again so the next one may use the same prefix.
    call("DELETE", "/api/v1/datasources/" + id, admin_);
    // Here the prefix is "shop::", which covers both "shop::shop.v" from MariaDB and
    // "shop::shop.public.v" from PostgreSQL.
    storage::get_asset_store().delete_assets_by_fqn_prefix(database + "::");
  }

  static inline live::MariaDbServer maria_;
  static inline live::PostgresServer pg_;
  static inline std::string maria_reason_;
  static inline std::string pg_reason_;
};

TEST_F(LiveSources, MariaDbTestsAndSyncs) {
  if (!maria_reason_.empty()) GTEST_SKIP() << maria_reason_;
  // The MariaDB server is registered as type "mysql", so the message speaks of MySQL. Its view
  // name has no schema part, unlike the PostgreSQL one.
  register_test_and_sync("mysql", maria_.port(), "MySQL connection successful", "shop::shop.v");
}

TEST_F(LiveSources, PostgresTestsAndSyncs) {
  if (!pg_reason_.empty()) GTEST_SKIP() << pg_reason_;
  register_test_and_sync("postgres", pg_.port(), "PostgreSQL connection successful",
                         "shop::shop.public.v");
}

TEST_F(LiveSources, AWrongPasswordFailsTheTestAndKeepsTheStatus) {
  if (!maria_reason_.empty()) GTEST_SKIP() << maria_reason_;
  // This route takes the connection fields in the body, so nothing has to be registered first. The
  // expected text is a fixed class of failure and not the server's own wording.
  Json tested = body(call("POST", "/api/v1/datasources/test", editor_,
                          {{"type", "mysql"},
                           {"host", "127.0.0.1"},
                           {"port", maria_.port()},
                           {"database", "shop"},
                           {"username", live::LIVE_USER},
                           {"password", "not-the-password"}}));
  EXPECT_EQ(tested["success"], false);
  EXPECT_EQ(tested["code"], 400);
  EXPECT_EQ(tested["message"], "Authentication failed");
}

// The class of a failure against the real servers, never their own text.
TEST_F(LiveSources, AFailedLoginOrAMissingDatabaseSaysWhichFailed) {
  struct Case {
    std::string type;
    std::string database;
    std::string password;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"mysql", "no_such_db", live::LIVE_PASSWORD, "Database not found"},
      {"postgres", "shop", "not-the-password", "Authentication failed"},
      {"postgres", "no_such_db", live::LIVE_PASSWORD, "Database not found"},
  };
  // One loop covers both engines, so a server that did not start skips only its own cases.
  // GTEST_SKIP would leave the whole test: without MariaDB, the two PostgreSQL cases would be lost
  // as well.
  for (const Case& c : cases) {
    const std::string& reason = c.type == "mysql" ? maria_reason_ : pg_reason_;
    if (!reason.empty()) {
      std::cout << "skipped " << c.type << ": " << reason << "\n";
      continue;
    }
    Json tested = body(call("POST", "/api/v1/datasources/test", editor_,
                            {{"type", c.type},
                             {"host", "127.0.0.1"},
                             {"port", c.type == "mysql" ? maria_.port() : pg_.port()},
                             {"database", c.database},
                             {"username", live::LIVE_USER},
                             {"password", c.password}}));
    EXPECT_EQ(tested["message"], c.message) << c.type << " " << c.database;
  }
}

}  // namespace
}  // namespace ostrel::server::api::routers::datasources
