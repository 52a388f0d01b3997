// The live-database provider against a MariaDB server that the test starts from the installed
// server programs, listening only on a Unix socket in a temporary folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <soci/soci.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ostrel/catalog/providers/db_provider.hpp"
#include "ostrel/catalog/providers/soci/soci_connection.hpp"

extern "C" soci::backend_factory const* factory_mysql();

namespace ostrel::catalog::providers {
namespace {

using lineage::ObjectType;
namespace fs = std::filesystem;

const fs::path kServer = "/usr/sbin/mariadbd";
const fs::path kInstallDb = "/usr/bin/mariadb-install-db";

class MariaDbCatalogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(kServer) || !fs::exists(kInstallDb)) return;
    dir_ = fs::temp_directory_path() / ("ostrel_mariadb_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // Each server has temporary files of its own: servers bootstrapping at once in one folder
    // delete each other's.
    fs::create_directories(dir_ / "tmp");
    // As root the server drops to the mysql account, which must own its folder.
    const std::string user = ::geteuid() == 0 ? " --user=mysql" : "";
    if (::geteuid() == 0 && std::system(("chown -R mysql " + dir_.string()).c_str()) != 0) return;
    const std::string data = (dir_ / "data").string();
    const std::string tmp = " --tmpdir=" + (dir_ / "tmp").string();
    const std::string install = kInstallDb.string() + " --no-defaults --datadir=" + data + tmp +
                                user + " --auth-root-authentication-method=normal --skip-test-db" +
                                " > " + (dir_ / "install.log").string() + " 2>&1";
    if (std::system(install.c_str()) != 0) return;
    const std::string start = kServer.string() + " --no-defaults --datadir=" + data + tmp + user +
                              " --skip-networking --socket=" + socket().string() +
                              " --pid-file=" + (dir_ / "server.pid").string() +
                              " --log-error=" + (dir_ / "server.log").string() + " &";
    if (std::system(start.c_str()) != 0) return;
    for (int i = 0; i < 300 && !fs::exists(socket()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    started_ = fs::exists(socket());
  }

  static void TearDownTestSuite() {
    if (started_) {
      pid_t pid = 0;
      std::ifstream(dir_ / "server.pid") >> pid;
      if (pid > 0) {
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 300 && ::kill(pid, 0) == 0; ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      }
    }
    // A server that did not start leaves its logs for the failure message to point at.
    if (started_ && !dir_.empty()) fs::remove_all(dir_);
  }

  static fs::path socket() { return dir_ / "mysqld.sock"; }

  void SetUp() override {
    if (!fs::exists(kServer))
      GTEST_SKIP() << "MariaDB server programs not installed (mariadb-server)";
    ASSERT_TRUE(started_) << "the MariaDB server did not start; see " << dir_;
    const std::string address = "db=mysql user=root unix_socket=" + socket().string();
    connection = std::make_shared<SociCatalogConnection>(SociBackend::MYSQL, address);
    // The fixture is written through a session of its own: catalog cursors only read.
    soci::session setup(*factory_mysql(), address);
    for (const char* sql : {
             "DROP DATABASE IF EXISTS shop",
             "CREATE DATABASE shop",
             "CREATE TABLE shop.orders (id INT PRIMARY KEY, amount DECIMAL(10,2) NOT NULL, "
             "note TEXT)",
             "CREATE VIEW shop.big AS SELECT id FROM shop.orders WHERE amount > 100",
         }) {
      setup << sql;
    }
  }

  std::shared_ptr<SociCatalogConnection> connection;
  static inline fs::path dir_;
  static inline bool started_ = false;
};

std::vector<std::string> described(const ColumnList& list) {
  std::vector<std::string> out;
  for (const auto& c : *list) {
    out.push_back(c.name + " " + c.data_type + (c.is_nullable ? "" : " not null"));
  }
  return out;
}

TEST_F(MariaDbCatalogTest, DatabasesAreSchemasAndNoCatalogIsCompared) {
  DatabaseMetadataProvider provider(connection, "mysql");
  const std::vector<std::string> expected{"id int not null", "amount decimal not null",
                                          "note text"};
  ASSERT_NE(provider.get_columns("orders", "shop"), nullptr) << provider.last_error().value_or("");
  EXPECT_EQ(described(provider.get_columns("orders", "shop")), expected);
  // A two-part name reads as schema.table; a database given alone is the same namespace.
  EXPECT_EQ(described(provider.get_columns("orders", "", "shop")), expected);
  EXPECT_EQ(described(provider.get_columns("orders", "shop", "shop")), expected);
  EXPECT_EQ(provider.get_columns("orders", "elsewhere"), nullptr);
  EXPECT_EQ(provider.get_object_type("orders", "shop"), ObjectType::TABLE);
  EXPECT_EQ(provider.get_object_type("big", "", "shop"), ObjectType::VIEW);
  EXPECT_EQ(provider.get_object_type("missing", "shop"), std::nullopt);
}

}  // namespace
}  // namespace ostrel::catalog::providers
