// The live-database provider against a PostgreSQL server that the test starts from the installed
// server programs, listening only on a Unix socket in a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <soci/soci.h>

#include "ostrel/catalog/providers/db_provider.hpp"
#include "ostrel/catalog/providers/soci/soci_connection.hpp"

extern "C" soci::backend_factory const* factory_postgresql();

namespace ostrel::catalog::providers {
namespace {

using lineage::ObjectType;
namespace fs = std::filesystem;

// Gives the first versioned folder, such as /usr/lib/postgresql/15/bin, that holds initdb. The
// iteration order is unspecified, so with several versions installed either may be chosen. An
// empty path means that nothing was found, and SetUp turns that into a skip instead of a failure.
fs::path server_bin() {
  const fs::path root = "/usr/lib/postgresql";
  if (!fs::is_directory(root)) return {};
  for (const auto& version : fs::directory_iterator(root)) {
    if (fs::exists(version.path() / "bin" / "initdb")) return version.path() / "bin";
  }
  return {};
}

// initdb refuses to run as root, so the server runs as the postgres account then.
std::string as_server_user(const std::string& command) {
  // Callers append their redirection after this returns, so the calling shell opens that file and
  // runuser does not.
  if (::geteuid() != 0) return command;
  return "runuser -u postgres -- " + command;
}

// One server serves the whole suite, while the connection and the tables are made anew for each
// test. The static members carry the state between the two levels: an empty bin_ means skip, and a
// false started_ with a filled bin_ means the server failed to start.
class PostgresCatalogTest : public ::testing::Test {
 protected:
  // Each early return leaves started_ false, and SetUp reports it later.
  static void SetUpTestSuite() {
    bin_ = server_bin();
    if (bin_.empty()) return;
    // The process id keeps test processes running at the same time in separate folders; the
    // removal below clears what an earlier process with the same id left behind.
    dir_ = fs::temp_directory_path() / ("ostrel_pg_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The folder was just created by root, and the postgres account has to create its data, log
    // and socket inside it.
    if (::geteuid() == 0) {
      if (std::system(("chown postgres " + dir_.string()).c_str()) != 0) return;
    }
    const std::string data = (dir_ / "data").string();
    // The server account writes its own log; a redirection would be opened by this process.
    const std::string log = (dir_ / "server.log").string();
    // Trust authentication lets the tests connect without a password, and -U fixes the superuser's
    // name to the one in SetUp's address, whichever account runs initdb.
    const std::string initdb =
        as_server_user((bin_ / "initdb").string() + " -A trust -U postgres -D " + data) +
        " > /dev/null 2>&1";
    if (std::system(initdb.c_str()) != 0) return;
    // With -w pg_ctl waits until the server is ready, so its exit status tells whether a
    // connection can be made. An empty listen_addresses turns TCP off, and -k puts the socket in
    // the test's folder. The port then just forms part of the socket's file name, but it must
    // match the one in SetUp's address.
    const std::string start =
        as_server_user((bin_ / "pg_ctl").string() + " -w -D " + data + " -l " + log + " -o \"-k " +
                       dir_.string() + " -p 5432 -c listen_addresses=''\" start") +
        " > /dev/null 2>&1";
    started_ = std::system(start.c_str()) == 0;
  }

  static void TearDownTestSuite() {
    if (started_) {
      // Immediate mode skips the orderly shutdown, which is fine for data that is about to be
      // deleted. The server is stopped before its folder is removed.
      const std::string stop = as_server_user((bin_ / "pg_ctl").string() + " -D " +
                                              (dir_ / "data").string() + " -m immediate stop") +
                               " > /dev/null 2>&1";
      std::system(stop.c_str());
    }
    // dir_ stays empty when no server programs were found, and then there is nothing to remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  void SetUp() override {
    if (bin_.empty()) GTEST_SKIP() << "PostgreSQL server programs not installed (postgresql)";
    ASSERT_TRUE(started_) << "the PostgreSQL server did not start; see " << (dir_ / "server.log");
    // libpq takes a host that starts with a slash as the folder of a Unix socket, not as a network
    // name.
    const std::string address = "dbname=postgres user=postgres port=5432 host=" + dir_.string();
    connection = std::make_shared<SociCatalogConnection>(SociBackend::POSTGRESQL, address);
    // The fixture is written through a session of its own: catalog cursors only read.
    soci::session setup(*factory_postgresql(), address);
    // The server outlives a single test, so objects left by the previous one are dropped first.
    // That includes public.scratch, which one of the tests creates itself. The raised message
    // level silences the notices that DROP ... IF EXISTS gives for objects that are not there.
    for (const char* sql : {
             "SET client_min_messages = warning",
             "DROP SCHEMA IF EXISTS sales CASCADE",
             "DROP TABLE IF EXISTS public.orders",
             "DROP TABLE IF EXISTS public.scratch",
             "CREATE SCHEMA sales",
             "CREATE TABLE sales.orders (id INT PRIMARY KEY, amount NUMERIC(10,2) NOT NULL)",
             "CREATE TABLE public.orders (note TEXT)",
             "CREATE VIEW sales.big AS SELECT id FROM sales.orders WHERE amount > 100",
         }) {
      setup << sql;
    }
  }

  std::shared_ptr<SociCatalogConnection> connection;
  static inline fs::path bin_;
  static inline fs::path dir_;
  static inline bool started_ = false;
};

// Renders a column as one string, such as "id integer not null" or "note text", so a mismatch
// reads easily. The list is dereferenced unchecked and must not be null.
std::vector<std::string> described(const ColumnList& list) {
  std::vector<std::string> out;
  for (const auto& c : *list) {
    out.push_back(c.name + " " + c.data_type + (c.is_nullable ? "" : " not null"));
  }
  return out;
}

// The connected database is named postgres, so giving that as the catalog finds the table and
// another name finds nothing. Leaving the schema out adds the two columns of sales.orders to the
// one of public.orders, which makes three.
TEST_F(PostgresCatalogTest, ReadsTheInformationSchema) {
  DatabaseMetadataProvider provider(connection, "postgresql");
  EXPECT_EQ(described(provider.get_columns("orders", "sales")),
            (std::vector<std::string>{"id integer not null", "amount numeric not null"}));
  EXPECT_EQ(described(provider.get_columns("orders", "sales", "postgres")).size(), 2u);
  EXPECT_EQ(provider.get_columns("orders", "sales", "elsewhere"), nullptr);
  // Without a schema every visible orders table answers, by column position only.
  EXPECT_EQ(provider.get_columns("orders")->size(), 3u);
  EXPECT_EQ(provider.get_columns("missing"), nullptr);
  EXPECT_EQ(provider.get_object_type("orders", "sales"), ObjectType::TABLE);
  EXPECT_EQ(provider.get_object_type("big", "sales"), ObjectType::VIEW);
  EXPECT_EQ(provider.get_object_type("missing"), std::nullopt);
}

TEST_F(PostgresCatalogTest, AStatementWithoutRowsGivesNoRows) {
  auto cursor = connection->cursor();
  // CREATE TABLE yields no columns, so execute must end without trying to read a row.
  cursor->execute({"CREATE TABLE public.scratch (a INT)"});
  EXPECT_TRUE(cursor->fetch_all().empty());
  cursor->close();
}

TEST_F(PostgresCatalogTest, AFailedStatementLeavesTheSessionUsable) {
  // The Oracle lookup fails on this server. In an open transaction PostgreSQL would refuse all
  // further statements until a rollback, so the second provider, on the same connection, shows
  // that the failure left none behind.
  DatabaseMetadataProvider wrong_family(connection, "oracle");
  EXPECT_EQ(wrong_family.get_columns("orders", "sales"), nullptr);
  ASSERT_TRUE(wrong_family.last_error().has_value());
  DatabaseMetadataProvider provider(connection, "postgresql");
  EXPECT_EQ(described(provider.get_columns("orders", "public")),
            std::vector<std::string>{"note text"});
}

}  // namespace
}  // namespace ostrel::catalog::providers
