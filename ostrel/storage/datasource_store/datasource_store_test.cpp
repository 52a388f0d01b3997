/*
 * Exercises the store against real SQLite files in temporary directories, from encryption and
 * versioning to filters, row mapping, threads and key handling. One fixture puts a fresh key in
 * the environment before each test, while the other leaves the variable to the test itself.
 * Several tests write to the table directly, behind the store's back, to create rows or times that
 * its own methods would not produce. Because a store takes its key at construction, tests that
 * switch keys change the environment first and then build another store.
 */
#include "ostrel/storage/datasource_store/datasource_store.hpp"

#include <spdlog/sinks/ringbuffer_sink.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {

namespace fs = std::filesystem;
using catalog::DataSourceStatus;
using catalog::DataSourceType;
using ostrel::test_support::ScopedEnv;
using ostrel::test_support::TempDir;

// Gives each test its own directory and key. The key string is declared before the environment
// override that takes its characters, so it is built first and destroyed last.
class DataSources : public ::testing::Test {
 protected:
  std::string path() const { return (dir_.path() / "ostrel.db").string(); }
  fs::path key_file() const { return dir_.path() / ".encryption_key"; }

  static NewDataSource source(const std::string& id, std::optional<std::string> password = {}) {
    return {.datasource_id = id,
            .name = "Sales " + id,
            .datasource_type = DataSourceType::POSTGRESQL,
            .host = "db.example.com",
            .port = 5432,
            .database = "sales",
            .username = "reader",
            .password = std::move(password)};
  }

  // Opens its own connection without the create flag, so a store must have made the file before
  // this is called.
  void raw(const std::string& sql) const {
    SQLite::Database db(path(), SQLite::OPEN_READWRITE);
    db.exec(sql);
  }

  // Returns the raw database file, so a test can look for plain text anywhere in it and not just
  // in the columns the store reads.
  std::string file_bytes() const {
    std::ifstream in(path(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  TempDir dir_;
  const std::string key_ = Fernet::generate_key();
  ScopedEnv key_env_{"OSTREL_ENCRYPTION_KEY", key_.c_str()};
};

// Covers the first state of a row and shows that plain passwords do not reach the file, neither on
// creation nor on update.
TEST_F(DataSources, NewSourcesStartUnknownWithTheirPasswordAsAToken) {
  DataSourceStore store(path());
  const catalog::DataSource made = *store.create_datasource(source("d1", "pa55-word-secret"));
  EXPECT_EQ(made.status, DataSourceStatus::UNKNOWN);
  EXPECT_FALSE(made.last_connected_at);
  EXPECT_EQ(made.version, 1);
  EXPECT_EQ(made.created_at, made.updated_at);
  EXPECT_TRUE(made.connection_params.empty());
  ASSERT_TRUE(made.encrypted_password);
  // A Fernet token holds 1 version byte, 8 of time, 16 of IV, the padded ciphertext and 32 of
  // HMAC. This password has 16 bytes and pads to 32, which gives 89 bytes, or 120 base64
  // characters.
  EXPECT_EQ(made.encrypted_password->size(), 120u);
  EXPECT_EQ(store.get_datasource_with_decrypted_password("d1")->second, "pa55-word-secret");
  store.update_datasource("d1", {.password = "second-secret-pw"});
  EXPECT_EQ(file_bytes().find("pa55-word-secret"), std::string::npos);
  EXPECT_EQ(file_bytes().find("second-secret-pw"), std::string::npos);
  // Finding the stored parameters shows that the scan really sees row data; without it the two
  // checks above could pass on a file that holds nothing.
  EXPECT_NE(file_bytes().find("{}"), std::string::npos);
  const auto without = *store.create_datasource(source("d2"));
  EXPECT_FALSE(without.encrypted_password);
  EXPECT_FALSE(store.get_datasource_with_decrypted_password("d2")->second);
  EXPECT_FALSE(store.get_datasource_with_decrypted_password("nope"));
  EXPECT_THROW(store.create_datasource(source("d1")), SQLite::Exception);
}

// Reads that leave the token alone must work under a foreign key, and those that decrypt must
// throw InvalidToken.
TEST_F(DataSources, AnotherKeyFailsOnlyWhereAPasswordIsDecrypted) {
  DataSourceStore(path()).create_datasource(source("d1", "short-pw"));
  const std::string other = Fernet::generate_key();
  ScopedEnv other_env("OSTREL_ENCRYPTION_KEY", other.c_str());
  DataSourceStore store(path());
  const auto plain = store.get_datasource("d1");
  ASSERT_TRUE(plain);
  // The 8-byte password pads to 16, so the token has 73 bytes, or 100 characters.
  EXPECT_EQ(plain->encrypted_password->size(), 100u);
  EXPECT_EQ(store.list_datasources().size(), 1u);
  EXPECT_THROW(store.get_datasource("d1", true), InvalidToken);
  EXPECT_THROW(store.get_datasource_with_decrypted_password("d1"), InvalidToken);
}

// Follows one row through its versions: 1 when created, still 1 after an empty change, then 2, 3
// and 4 for three writes.
TEST_F(DataSources, UpdatesWriteOnlyGivenFieldsAndCountVersions) {
  DataSourceStore store(path());
  const auto made = *store.create_datasource(source("d1", "first-pw"));
  const auto unchanged = *store.update_datasource("d1", {});
  EXPECT_EQ(unchanged.version, 1);
  EXPECT_EQ(unchanged.updated_at, made.updated_at);
  // Zero is a value and not "unset". The port moves from 5432 to 0, but as a password comes with
  // it, the new token is stored instead of the old one being cleared.
  const auto emptied = *store.update_datasource("d1", {.port = 0, .password = ""});
  EXPECT_EQ(emptied.version, 2);
  EXPECT_EQ(emptied.port, 0);
  EXPECT_EQ(emptied.name, made.name);
  EXPECT_EQ(store.get_datasource_with_decrypted_password("d1")->second, "");
  const auto params = *store.update_datasource(
      "d1",
      {.status = DataSourceStatus::ONLINE, .connection_params = Json{{"sslmode", "require"}}});
  EXPECT_EQ(params.version, 3);
  EXPECT_EQ(params.connection_params["sslmode"], "require");
  const auto failed = *store.update_last_connected("d1", false);
  EXPECT_EQ(failed.status, DataSourceStatus::OFFLINE);
  // A failed attempt also sets the time.
  EXPECT_TRUE(failed.last_connected_at);
  EXPECT_EQ(failed.version, 4);
  EXPECT_EQ(store.update_last_connected("d1")->status, DataSourceStatus::ONLINE);
  EXPECT_FALSE(store.update_last_connected("nope"));
  EXPECT_FALSE(store.update_datasource("nope", {.name = "x"}));
  EXPECT_TRUE(store.delete_datasource("d1"));
  EXPECT_FALSE(store.delete_datasource("d1"));
}

// Three sources differ in type, host and status, so each filter can be seen to pick its own
// subset.
TEST_F(DataSources, ListingsCombineFiltersNewestFirst) {
  DataSourceStore store(path());
  store.create_datasource(source("a"));
  auto mysql = source("b");
  mysql.datasource_type = DataSourceType::MYSQL;
  mysql.host = "WAREHOUSE.internal";
  store.create_datasource(mysql);
  store.create_datasource(source("c"));
  store.update_last_connected("c", true);
  const auto ids = [&](const DataSourceQuery& q) {
    std::vector<std::string> out;
    for (const auto& d : store.list_datasources(q)) out.push_back(d.id);
    return out;
  };
  // Creation times are fixed by hand because rows made in quick succession could share a clock
  // reading, which would leave their order open.
  raw("UPDATE datasources SET created_at = CASE id WHEN 'a' THEN '2020-01-01T00:00:00+00:00' "
      "WHEN 'b' THEN '2020-01-02T00:00:00+00:00' ELSE '2020-01-03T00:00:00+00:00' END");
  EXPECT_THAT(ids({}), ::testing::ElementsAre("c", "b", "a"));
  // LIKE ignores case for ASCII letters, so the lower-case search finds the upper-case host.
  EXPECT_THAT(ids({.search = "warehouse"}), ::testing::ElementsAre("b"));
  EXPECT_THAT(ids({.search = ""}), ::testing::SizeIs(3));
  // The type leaves a and c, the search matches both through name and database, and the status
  // leaves only c, the one marked as connected.
  EXPECT_THAT(ids({.datasource_type = DataSourceType::POSTGRESQL,
                   .status = DataSourceStatus::ONLINE,
                   .search = "sales"}),
              ::testing::ElementsAre("c"));
  EXPECT_THAT(ids({.skip = 5}), ::testing::IsEmpty());
  // From c, b, a the first is skipped and one is taken.
  EXPECT_THAT(ids({.skip = 1, .limit = 1}), ::testing::ElementsAre("b"));
}

// Separates the columns where an absent value is accepted from those where a bad one must throw.
TEST_F(DataSources, RowsMapStrictlyWithLenientEmptyColumns) {
  DataSourceStore store(path());
  store.create_datasource(source("d1"));
  raw("UPDATE datasources SET connection_params = NULL, last_connected_at = ''");
  const auto mapped = *store.get_datasource("d1");
  EXPECT_TRUE(mapped.connection_params.empty());
  EXPECT_FALSE(mapped.last_connected_at);
  EXPECT_EQ(mapped.type, DataSourceType::POSTGRESQL);
  raw("UPDATE datasources SET connection_params = ''");
  EXPECT_TRUE(store.get_datasource("d1")->connection_params.empty());
  // The statements build on each other: each one repairs what the previous one broke and adds a
  // new fault, so every failure has its own cause. Keep the order when adding a case.
  for (const char* broken : {"UPDATE datasources SET type = 'postgresql'",
                             "UPDATE datasources SET type = 'postgres', status = 'ONLINE'",
                             "UPDATE datasources SET status = 'online', connection_params = '[1]'",
                             "UPDATE datasources SET connection_params = '{', "
                             "created_at = '2025-01-01T00:00:00+00:00'",
                             "UPDATE datasources SET connection_params = '{}', created_at = 'x'"}) {
    raw(broken);
    EXPECT_ANY_THROW(store.get_datasource("d1")) << broken;
    EXPECT_ANY_THROW(store.list_datasources()) << broken;
  }
}

// Eight threads use one store at once, each creating, decrypting and updating its own rows, so a
// mixed-up password would show as a mismatch.
TEST_F(DataSources, ThreadsShareTheStoreAndItsCipher) {
  DataSourceStore store(path());
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The thread number is captured by value because the loop changes it while earlier threads are
    // running. Ids such as "3-7" therefore stay unique.
    threads.emplace_back([&, t] {
      try {
        for (int i = 0; i < 10; ++i) {
          const std::string id = std::to_string(t) + "-" + std::to_string(i);
          store.create_datasource(source(id, "pw-" + id));
          if (store.get_datasource_with_decrypted_password(id)->second != "pw-" + id) ++failures;
          store.update_last_connected(id, i % 2 == 0);
        }
      } catch (const std::exception&) {
        // An exception leaving a thread function would end the process, so it is counted instead
        // and checked after the joins.
        ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // 8 threads with 10 rows each make 80.
  EXPECT_EQ(store.list_datasources({.limit = -1}).size(), 80u);
}

// Sets no key, so each test decides where the key comes from.
class DataSourceKeys : public ::testing::Test {
 protected:
  std::string path() const { return (dir_.path() / "ostrel.db").string(); }
  fs::path key_file() const { return dir_.path() / ".encryption_key"; }

  TempDir dir_;
};

TEST_F(DataSourceKeys, WithoutTheVariableAKeyFileIsMadeOnceAndKept) {
  ScopedEnv unset("OSTREL_ENCRYPTION_KEY", "");
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(10);
  auto log = logging_config::logger("ostrel.server.storage.datasource_store");
  // The sink is added to the shared logger and removed again after both stores are built, so it
  // catches what the two constructions log and nothing from later tests.
  log->sinks().push_back(sink);
  DataSourceStore(path()).create_datasource(
      {.datasource_id = "d1", .name = "n", .host = "h", .database = "d", .password = "kept-pw"});
  DataSourceStore again(path());
  log->sinks().pop_back();
  EXPECT_EQ(again.get_datasource_with_decrypted_password("d1")->second, "kept-pw");
  struct stat info {};
  ASSERT_EQ(::stat(key_file().c_str(), &info), 0);
  // Only the owner may read or write the key file.
  EXPECT_EQ(info.st_mode & 0777, 0600);
  // Two stores but one message: the second finds the key file and reports nothing.
  ASSERT_EQ(sink->last_formatted().size(), 1u);
  std::ifstream in(key_file());
  std::string key;
  in >> key;
  // A Fernet key is 32 bytes, which base64 writes as 44 characters. The log may name the file but
  // must not contain the key.
  EXPECT_EQ(key.size(), 44u);
  EXPECT_EQ(sink->last_formatted()[0].find(key), std::string::npos);
  EXPECT_THAT(sink->last_formatted()[0], ::testing::HasSubstr(key_file().string()));

  // Losing the key while passwords are stored stops the store rather than orphaning them.
  fs::remove(key_file());
  try {
    DataSourceStore orphaned(path());
    FAIL();
  } catch (const InvalidValue& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("OSTREL_ENCRYPTION_KEY"));
  }
  // The refusal must not leave a new key behind, since a later start would then accept a key that
  // cannot read the stored tokens.
  EXPECT_FALSE(fs::exists(key_file()));
}

// Checks a bad key from both sources. The message must name the variable to correct without
// repeating its value.
TEST_F(DataSourceKeys, MalformedKeysStopTheStoreNamingTheVariable) {
  ScopedEnv bad("OSTREL_ENCRYPTION_KEY", "not-a-valid-fernet-key");
  try {
    DataSourceStore store(path());
    FAIL();
  } catch (const InvalidValue& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("OSTREL_ENCRYPTION_KEY"));
    EXPECT_EQ(std::string(error.what()).find("not-a-valid"), std::string::npos);
  }
  ScopedEnv unset("OSTREL_ENCRYPTION_KEY", nullptr);
  std::ofstream(key_file()) << "garbage\n";
  EXPECT_THROW(DataSourceStore store(path()), InvalidValue);
}

// The process store is a function-local static, so both variables must be in place before the
// first call; in these tests no other one calls it.
TEST_F(DataSourceKeys, ProcessStoreIsBuiltOnceInTheDataDirectory) {
  const std::string key = Fernet::generate_key();
  ScopedEnv key_env("OSTREL_ENCRYPTION_KEY", key.c_str());
  // The store outlives the test, so its directory does too.
  static const TempDir data_dir;
  ScopedEnv data("OSTREL_DATA_DIR", data_dir.path().c_str());
  DataSourceStore& first = get_datasource_store();
  EXPECT_EQ(&first, &get_datasource_store());
  EXPECT_EQ(first.db_path(), (data_dir.path() / "ostrel.db").string());
}

}  // namespace
}  // namespace ostrel::storage
