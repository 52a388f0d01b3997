/*
 * Checks identifier quoting per engine as exact text, and opens a real SQLite file to show that
 * the connection reads but does not write.
 */
#include "ostrel/server/quality/probe_client.hpp"

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>

#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::server::quality {
namespace {

TEST(QuoteIdentifierTest, EachEngineEscapesItsOwnQuote) {
  // Only the engine's own quote character changes: the backtick stays as it is for PostgreSQL and
  // the double quote for MySQL.
  EXPECT_EQ(quote_identifier(ProbeEngine::SQLITE, "a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(quote_identifier(ProbeEngine::POSTGRESQL, "a`b"), "\"a`b\"");
  EXPECT_EQ(quote_identifier(ProbeEngine::MYSQL, "a`b\"c"), "`a``b\"c`");
  EXPECT_EQ(quote_identifier(ProbeEngine::CLICKHOUSE, "a`b\\c"), "`a\\`b\\\\c`");
}

TEST(ProbeClientTest, SqliteFilesOpenReadOnly) {
  ostrel::test_support::TempDir dir;
  // open_sqlite accepts files below the data directory only, so that directory is pointed at the
  // temporary one.
  ostrel::test_support::ScopedEnv env("OSTREL_DATA_DIR", dir.path().c_str());
  // The blank exercises the quoting of the path in the client's address.
  const std::filesystem::path file = dir.path() / "with blank.db";
  SQLite::Database(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
      .exec("CREATE TABLE t (a INTEGER)");
  catalog::DataSource ds;
  ds.type = catalog::DataSourceType::SQLITE;
  ds.database = file.string();
  ProbeClient client = open_probe_client(ds, std::nullopt);
  auto cursor = client.connection->cursor();
  // LIMIT 0 returns no rows, yet the column names are still there to read.
  cursor->execute({"SELECT a AS first FROM t LIMIT 0"});
  EXPECT_EQ(cursor->column_names(), std::vector<std::string>{"first"});
  EXPECT_ANY_THROW(cursor->execute({"INSERT INTO t VALUES (1)"}));
}

}  // namespace
}  // namespace ostrel::server::quality
