// The checker against a ClickHouse server that the test starts from the installed server
// program, answering HTTP on a free port of the loopback address. Skipped where the program is
// not installed.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ostrel/server/quality/checker.hpp"
#include "ostrel/server/testing/peers.hpp"

namespace ostrel::server::quality {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const fs::path SERVER = "/usr/sbin/clickhouse-server";

using server::testing::free_port;

// One server is started for the whole suite and stopped after it, so the tests share its tables
// and only read them. A missing program skips each test; an installed server that did not come up,
// or refused a set-up statement, leaves started_ false and fails each test.
class ClickHouseCheckerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(SERVER)) return;
    // The process id keeps runs side by side apart, and remove_all clears what an earlier process
    // with the same id may have left.
    dir_ = fs::temp_directory_path() / ("ostrel_quality_ch_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    port_ = free_port();
    const std::string d = dir_.string();
    // The password of probe holds an apostrophe, escaped for XML, and a space, to show that both
    // reach the server unchanged. The default user has no password, so the set-up statements go
    // without credentials. Each unnamed stream closes at the end of its statement, so both files
    // are complete before the server reads them.
    std::ofstream(dir_ / "users.xml")
        << "<yandex><profiles><default></default></profiles><users>"
           "<default><password></password><networks><ip>::/0</ip></networks>"
           "<profile>default</profile><quota>default</quota></default>"
           "<probe><password>s3cr3t&apos;pw x</password><networks><ip>::/0</ip></networks>"
           "<profile>default</profile><quota>default</quota></probe>"
           "</users><quotas><default></default></quotas></yandex>";
    std::ofstream(dir_ / "config.xml")
        << "<yandex><logger><level>warning</level><log>" << d << "/server.log</log><errorlog>" << d
        << "/error.log</errorlog></logger><http_port>" << port_ << "</http_port><tcp_port>"
        << free_port() << "</tcp_port><listen_host>127.0.0.1</listen_host><path>" << d
        << "/data/</path><tmp_path>" << d << "/tmp/</tmp_path><users_config>" << d
        << "/users.xml</users_config><default_profile>default</default_profile>"
           "<default_database>default</default_database>"
           "<mark_cache_size>536870912</mark_cache_size></yandex>";
    // The shell puts the server in the background, so system() returns at once, and saves its
    // process id for the teardown. The paths stand unquoted in the command, so d may hold no
    // spaces or quotes.
    std::system(("sh -c '" + SERVER.string() + " --config-file=" + d + "/config.xml > " + d +
                 "/out.log 2>&1 & echo $! > " + d + "/pid'")
                    .c_str());
    httplib::Client client("127.0.0.1", port_);
    // Waits for the first answer through at most 100 pauses of 100 ms, about 10 seconds.
    for (int i = 0; i < 100 && !client.Get("/ping"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The order counts: database, table, rows. now() minus 7200 seconds is 2 hours ago, and one
    // NULL among 16 cells gives 93.75, reported as 93.8. The first statement that fails returns
    // with started_ still false.
    for (const char* sql : {
             "CREATE DATABASE shop",
             "CREATE TABLE shop.orders (id Int32, customer_id Int32, amount Nullable(Float64), "
             "updated_at DateTime) ENGINE = Memory",
             "INSERT INTO shop.orders VALUES (1, 10, 5, now() - 7200), (2, 11, NULL, now() - "
             "7200), "
             "(3, 12, 7, now() - 10800), (4, 13, 1, now() - 18000)",
             "CREATE TABLE shop.plain (id Int32, name String) ENGINE = Memory",
             "INSERT INTO shop.plain VALUES (1, 'a'), (2, 'b')",
         }) {
      const auto response = client.Post("/", sql, "text/plain");
      if (!response || response->status != 200) return;
    }
    started_ = true;
  }

  static void TearDownTestSuite() {
    pid_t pid = 0;
    if (!dir_.empty()) std::ifstream(dir_ / "pid") >> pid;
    // Without a readable pid file pid stays 0, and kill with 0 would signal this process's own
    // group.
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      // Signal 0 only asks whether the process exists. The server was started by the shell and is
      // not a child of this process, so waitpid could not wait for it. It should be gone before
      // its directory is removed.
      for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  void SetUp() override {
    if (!fs::exists(SERVER)) GTEST_SKIP() << "ClickHouse server not installed (clickhouse-server)";
    ASSERT_TRUE(started_) << "the ClickHouse server did not start; see " << dir_;
  }

  // The default port is read at each call, so it is the one chosen in SetUpTestSuite and not the
  // initial 0.
  static Json check(const std::string& table, const std::string& password, int port = port_) {
    catalog::DataSource ds;
    ds.id = "ch";
    ds.type = catalog::DataSourceType::CLICKHOUSE;
    ds.host = "127.0.0.1";
    ds.port = port;
    ds.database = "shop";
    ds.username = "probe";
    // The test server speaks plain HTTP, which the source must choose.
    ds.connection_params = {{"protocol", "http"}};
    return QualityChecker("shop.shop." + table, ds, password,
                          {.connect_seconds = 5, .query_seconds = 10})
        .run({{"id", "p1"},
              {"rules", {{"completeness", true}, {"freshness_hours", 24}, {"uniqueness", true}}}});
  }

  static inline fs::path dir_;
  static inline int port_ = 0;
  static inline bool started_ = false;
};

TEST_F(ClickHouseCheckerTest, OrdersScoreAndPass) {
  const Json result = check("orders", "s3cr3t'pw x");
  EXPECT_EQ(result["completeness"], 93.8) << result.dump();
  EXPECT_EQ(result["freshness_hours"], 2.0);
  EXPECT_EQ(result["uniqueness"], 100.0);
  EXPECT_EQ(result["score"], 96);
  EXPECT_EQ(result["status"], "pass");
}

TEST_F(ClickHouseCheckerTest, MissingStampColumnsAndRefusals) {
  const Json plain = check("plain", "s3cr3t'pw x");
  EXPECT_TRUE(plain["freshness_hours"].is_null()) << plain.dump();
  EXPECT_EQ(plain["uniqueness"], 100.0);
  // The wrong password contains s3cr3t, so an error that repeated it would be caught. The second
  // check asks a port where nothing should be listening and fails at connecting.
  for (const Json& refused : {check("orders", "wrong s3cr3t"), check("orders", "x", free_port())}) {
    EXPECT_EQ(refused["status"], "fail");
    EXPECT_THAT(refused["details"]["error"].get<std::string>(), Not(HasSubstr("s3cr3t")));
    EXPECT_FALSE(refused["details"]["error"].get<std::string>().empty());
  }
}

}  // namespace
}  // namespace ostrel::server::quality
