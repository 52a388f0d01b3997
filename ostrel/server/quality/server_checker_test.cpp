// The checker against PostgreSQL and MariaDB servers that the test starts from the installed
// server programs, listening on a free TCP port of the loopback address with password logins.
// Skipped where the programs are not installed.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <soci/soci.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ostrel/server/quality/checker.hpp"
#include "ostrel/server/quality/log_capture.hpp"
#include "ostrel/server/testing/peers.hpp"

// C linkage makes these declarations match the symbols that SOCI's backend libraries export.
extern "C" soci::backend_factory const* factory_postgresql();
extern "C" soci::backend_factory const* factory_mysql();

namespace ostrel::server::quality {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The quote and the blank need escaping wherever the password is embedded. The fixtures spell it
// out again as %27 and %20 in the PostgreSQL URL and as a doubled quote in the MariaDB SQL, so a
// change here must be made there too.
constexpr const char* PASSWORD = "s3cr3t'pw x";
// Without score_weight and score_threshold, scoring falls back to the default weights and the
// threshold of 70.
const Json ORDERS_RULES = {{"completeness", true}, {"freshness_hours", 24}, {"uniqueness", true}};

using server::testing::free_port;

// True only for exit status 0. A command ending in "&" reports success as soon as the shell has
// launched it, whatever becomes of the program.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// PostgreSQL's initdb and pg_ctl refuse to run as root, so root hands them to the given user.
// Redirections that callers append after this string are still opened by the calling shell.
std::string as_user(const char* user, const std::string& command) {
  return ::geteuid() == 0 ? std::string("runuser -u ") + user + " -- " + command : command;
}

catalog::DataSource source(catalog::DataSourceType type, int port, std::string database,
                           std::string user) {
  catalog::DataSource ds;
  ds.id = "ds";
  ds.type = type;
  ds.host = "127.0.0.1";
  ds.port = port;
  ds.database = std::move(database);
  ds.username = std::move(user);
  return ds;
}

// A null password becomes an absent secret, which is distinct from an empty one. The secret
// travels beside the data source, whose own fields never receive it here.
Json check(const std::string& fqn, const catalog::DataSource& ds, const char* password,
           const Json& rules = ORDERS_RULES) {
  const std::optional<std::string> secret =
      password ? std::optional<std::string>(password) : std::nullopt;
  return QualityChecker(fqn, ds, secret, {.connect_seconds = 5, .query_seconds = 10})
      .run({{"id", "p1"}, {"rules", rules}});
}

void expect_orders(const Json& result) {
  EXPECT_EQ(result["completeness"], 93.8) << result.dump();
  EXPECT_EQ(result["freshness_hours"], 2.0);
  EXPECT_EQ(result["uniqueness"], 100.0);
  EXPECT_EQ(result["score"], 96);
  EXPECT_EQ(result["status"], "pass");
}

// A missing error reads as an empty string, so the reason check fails instead of throwing. The
// search is for "s3cr3t", the stretch of the password without quote or blank, so that an escaped
// or URL-encoded echo is caught too.
void expect_refused(const Json& result, const std::string& reason) {
  EXPECT_EQ(result["status"], "fail");
  const std::string error = result["details"].value("error", "");
  EXPECT_THAT(error, HasSubstr(reason));
  EXPECT_THAT(error, Not(HasSubstr("s3cr3t")));
}

// One server serves the whole suite. Setup returns early at the first failure and leaves
// `started_` false; SetUp then decides for each test between skipping and failing.
class PostgresCheckerTest : public ::testing::Test {
 protected:
  // Looks for a version folder holding initdb and takes the first found. Directory iteration has
  // no fixed order, so with several versions installed any of them may be used. An empty path
  // means none.
  static fs::path bin() {
    const fs::path root = "/usr/lib/postgresql";
    if (!fs::is_directory(root)) return {};
    for (const auto& version : fs::directory_iterator(root)) {
      if (fs::exists(version.path() / "bin" / "initdb")) return version.path() / "bin";
    }
    return {};
  }

  static void SetUpTestSuite() {
    bin_ = bin();
    if (bin_.empty()) return;
    // The process id keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("ostrel_quality_pg_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The temporary stream closes at the end of this statement, so the password is on disk before
    // initdb reads it through --pwfile.
    std::ofstream(dir_ / "pw") << PASSWORD;
    // Comes after the password file is written so that the file changes owner too. The postgres
    // user must read it and create the data folder, log and socket in here.
    if (::geteuid() == 0 && !run("chown -R postgres " + dir_.string())) return;
    port_ = free_port();
    const std::string data = (dir_ / "data").string();
    const std::string tmp = " --tmpdir=" + (dir_ / "tmp").string();
    // With scram-sha-256 as the method for all connections, a wrong password is really refused;
    // initdb's usual "trust" would let it in.
    if (!run(as_user("postgres", (bin_ / "initdb").string() +
                                     " -A scram-sha-256 -U postgres --pwfile=" +
                                     (dir_ / "pw").string() + " -D " + data) +
             " > /dev/null 2>&1")) {
      return;
    }
    // -w waits until the server accepts connections, so the session below can be opened at once.
    // The inner quotes keep all server options together as the single argument of -o, and -k puts
    // the Unix socket into the test's own folder.
    started_ = run(as_user("postgres", (bin_ / "pg_ctl").string() + " -w -D " + data + " -l " +
                                           (dir_ / "server.log").string() + " -o \"-k " +
                                           dir_.string() + " -p " + std::to_string(port_) +
                                           " -c listen_addresses=127.0.0.1\" start") +
                   " > /dev/null 2>&1");
    if (!started_) return;
    // The fixture is written over the server's socket, which trusts nobody without the password.
    soci::session setup(*factory_postgresql(),
                        "postgresql://?host=" + dir_.string() + "&port=" + std::to_string(port_) +
                            "&dbname=postgres&user=postgres&password=s3cr3t%27pw%20x");
    // One NULL among sixteen cells and a newest stamp two hours back are what expect_orders counts
    // on.
    setup << "CREATE TABLE public.orders (id INT, customer_id INT, amount NUMERIC, "
             "updated_at TIMESTAMPTZ)";
    setup << "INSERT INTO public.orders VALUES (1, 10, 5, NOW() - INTERVAL '2 hours'), "
             "(2, 11, NULL, NOW() - INTERVAL '2 hours'), (3, 12, 7, NOW() - INTERVAL '3 hours'), "
             "(4, 13, 1, NOW() - INTERVAL '5 hours')";
    // No timestamp column, so freshness cannot be measured on this table.
    setup << "CREATE TABLE public.plain (id INT, name TEXT)";
    setup << "INSERT INTO public.plain VALUES (1, 'a'), (2, 'b')";
  }

  static void TearDownTestSuite() {
    // The immediate mode skips the orderly shutdown, which costs nothing as the data folder is
    // deleted next.
    if (started_) {
      run(as_user("postgres", (bin_ / "pg_ctl").string() + " -D " + (dir_ / "data").string() +
                                  " -m immediate stop") +
          " > /dev/null 2>&1");
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Missing programs skip the test, but installed programs that fail to start a server fail it, so
  // a broken setup does not pass unnoticed.
  void SetUp() override {
    if (bin_.empty()) GTEST_SKIP() << "PostgreSQL server programs not installed (postgresql)";
    ASSERT_TRUE(started_) << "the PostgreSQL server did not start; see " << dir_;
  }

  static catalog::DataSource postgres(std::string database = "postgres",
                                      std::string user = "postgres") {
    return source(catalog::DataSourceType::POSTGRESQL, port_, std::move(database), std::move(user));
  }

  static inline fs::path bin_;
  static inline fs::path dir_;
  static inline int port_ = 0;
  static inline bool started_ = false;
};

TEST_F(PostgresCheckerTest, OrdersScoreAndPass) {
  expect_orders(check("postgres.public.orders", postgres(), PASSWORD));
}

// A null freshness drops out of the score. In PostgreSQL a failed statement blocks the rest of its
// transaction, so the uniqueness value matters here: it shows that the check's other measurements
// still came through.
TEST_F(PostgresCheckerTest, MissingStampColumnsLeaveTheSessionWorking) {
  const Json result = check("postgres.public.plain", postgres(), PASSWORD);
  EXPECT_TRUE(result["freshness_hours"].is_null());
  EXPECT_EQ(result["uniqueness"], 100.0);
  EXPECT_EQ(result["status"], "pass");
}

TEST_F(PostgresCheckerTest, RefusedConnectionsSayWhyWithoutThePassword) {
  // Must exist before the first check, because the assertions at the end read the warnings of all
  // the checks in between.
  const log_testing::LogCapture log("ostrel.quality", logging_config::Level::WARNING);
  // The failure's class, never the server's text.
  expect_refused(check("postgres.public.orders", postgres(), "wrong"), "Authentication failed");
  // The copy keeps everything but the port. The suite's server still holds its own, so a newly
  // found free port has no listener.
  catalog::DataSource closed = postgres();
  closed.port = free_port();
  expect_refused(check("postgres.public.orders", closed, PASSWORD),
                 "Could not connect to the server");
  // Every field is one quoted value: none of them adds or replaces a parameter (a host or port
  // taken from them would fail to connect instead).
  expect_refused(check("postgres.public.orders", postgres("postgres", "x host=evil"), PASSWORD),
                 "Authentication failed");
  // The login is valid, so only the odd database name can fail. Had "port=1" been taken as a
  // parameter, the reason would be a failed connection.
  expect_refused(check("postgres.public.orders", postgres("db?x=1 port=1"), PASSWORD),
                 "Database not found");
  // Here connection and login succeed, and the refusal comes from the table alone.
  expect_refused(check("postgres.public.missing", postgres(), PASSWORD), "Table not found");
  EXPECT_THAT(log.text(), HasSubstr("warning [checker] check failed for postgres.public.orders: "));
  EXPECT_THAT(log.text(), Not(HasSubstr("s3cr3t")));
}

// Follows the same plan as the PostgreSQL suite, except that the server is a plain background
// process: readiness is read from its socket file, and it is stopped through its pid file.
class MariaDbCheckerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists("/usr/sbin/mariadbd") || !fs::exists("/usr/bin/mariadb-install-db")) return;
    // Set before any step that can fail, so that from here on a failure shows as a failed test and
    // not as a skipped one.
    installed_ = true;
    dir_ = fs::temp_directory_path() / ("ostrel_quality_maria_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // Each server has temporary files of its own: servers bootstrapping at once in one folder
    // delete each other's.
    fs::create_directories(dir_ / "tmp");
    // mariadbd refuses to run as root unless --user names an account to switch to.
    const std::string user = ::geteuid() == 0 ? " --user=mysql" : "";
    if (::geteuid() == 0 && !run("chown -R mysql " + dir_.string())) return;
    const std::string data = (dir_ / "data").string();
    const std::string tmp = " --tmpdir=" + (dir_ / "tmp").string();
    // The "normal" method gives root an empty password, which lets the setup session log in
    // without one. --no-defaults has to be the first option; it keeps the machine's own
    // configuration files out.
    if (!run("/usr/bin/mariadb-install-db --no-defaults --datadir=" + data + tmp + user +
             " --auth-root-authentication-method=normal --skip-test-db > " +
             (dir_ / "install.log").string() + " 2>&1")) {
      return;
    }
    port_ = free_port();
    const fs::path socket = dir_ / "mysqld.sock";
    // The result is ignored because of the trailing "&"; the loop below finds out whether the
    // server came up.
    run("/usr/sbin/mariadbd --no-defaults --datadir=" + data + tmp + user +
        " --bind-address=127.0.0.1 --port=" + std::to_string(port_) +
        " --socket=" + socket.string() + " --pid-file=" + (dir_ / "server.pid").string() +
        " --log-error=" + (dir_ / "server.log").string() + " &");
    // Waits at most 300 * 100 ms = 30 seconds.
    for (int i = 0; i < 300 && !fs::exists(socket); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!fs::exists(socket)) return;
    // Root comes in over the Unix socket, while the checks log in as "probe", an account valid
    // only from 127.0.0.1.
    soci::session setup(*factory_mysql(), "db=mysql user=root unix_socket=" + socket.string());
    // The grant covers the whole database, so it also applies to the tables created after it.
    for (const char* sql : {
             "CREATE DATABASE shop",
             "CREATE USER 'probe'@'127.0.0.1' IDENTIFIED BY 's3cr3t''pw x'",
             "GRANT SELECT ON shop.* TO 'probe'@'127.0.0.1'",
             "CREATE TABLE shop.orders (id INT, customer_id INT, amount DECIMAL(10,2), "
             "updated_at DATETIME(6))",
             "INSERT INTO shop.orders VALUES (1, 10, 5, NOW(6) - INTERVAL 2 HOUR), "
             "(2, 11, NULL, NOW(6) - INTERVAL 2 HOUR), (3, 12, 7, NOW(6) - INTERVAL 3 HOUR), "
             "(4, 13, 1, NOW(6) - INTERVAL 5 HOUR)",
             "CREATE TABLE shop.plain (id INT, name TEXT)",
             "INSERT INTO shop.plain VALUES (1, 'a'), (2, 'b')",
         }) {
      setup << sql;
    }
    // Set last: an exception from any statement above leaves the suite marked as not started.
    started_ = true;
  }

  static void TearDownTestSuite() {
    pid_t pid = 0;
    // A missing or empty file leaves `pid` at 0. The test for a positive value is essential, since
    // kill with 0 would signal the test's whole process group.
    if (!dir_.empty()) std::ifstream(dir_ / "server.pid") >> pid;
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      // Signal 0 only asks whether the process still exists. The server was launched through a
      // shell and is not a child to wait for, so it is polled, for up to 30 seconds, before its
      // files are removed.
      for (int i = 0; i < 300 && ::kill(pid, 0) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  void SetUp() override {
    if (!installed_) GTEST_SKIP() << "MariaDB server programs not installed (mariadb-server)";
    ASSERT_TRUE(started_) << "the MariaDB server did not start; see " << dir_;
  }

  static catalog::DataSource mariadb(std::string user = "probe") {
    return source(catalog::DataSourceType::MYSQL, port_, "shop", std::move(user));
  }

  static inline bool installed_ = false;
  static inline fs::path dir_;
  static inline int port_ = 0;
  static inline bool started_ = false;
};

// MySQL and MariaDB have no schema level apart from the database, so the name "shop" fills both
// places.
TEST_F(MariaDbCheckerTest, OrdersScoreAndPass) {
  expect_orders(check("shop.shop.orders", mariadb(), PASSWORD));
}

TEST_F(MariaDbCheckerTest, MissingStampColumnsLeaveTheSessionWorking) {
  const Json result = check("shop.shop.plain", mariadb(), PASSWORD);
  EXPECT_TRUE(result["freshness_hours"].is_null());
  EXPECT_EQ(result["uniqueness"], 100.0);
  EXPECT_EQ(result["status"], "pass");
}

TEST_F(MariaDbCheckerTest, RefusedConnectionsSayWhyWithoutThePassword) {
  const log_testing::LogCapture log("ostrel.quality", logging_config::Level::WARNING);
  expect_refused(check("shop.shop.orders", mariadb(), "wrong"), "Authentication failed");
  catalog::DataSource closed = mariadb();
  closed.port = free_port();
  expect_refused(check("shop.shop.orders", closed, PASSWORD), "Could not connect to the server");
  // The server knows no user of that name. If "host=evil" were split off as a parameter, the
  // connection would fail instead.
  expect_refused(check("shop.shop.orders", mariadb("x host=evil"), PASSWORD),
                 "Authentication failed");
  // The account may read all of "shop", so the server reports the table as missing and does not
  // deny access.
  expect_refused(check("shop.shop.missing", mariadb(), PASSWORD), "Table not found");
  EXPECT_THAT(log.text(), HasSubstr("warning [checker] check failed for shop.shop.orders: "));
  EXPECT_THAT(log.text(), Not(HasSubstr("s3cr3t")));
}

}  // namespace
}  // namespace ostrel::server::quality
