// The workflow over real SQLite files: what a harvest holds, how the sink replaces one data
// source's assets and leaves the others, and what a failed read leaves.
#include "ostrel/ingestion/core/workflow.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "ostrel/ingestion/core/connectors/connector.hpp"
#include "ostrel/ingestion/core/testing/recording_target.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::ingestion::core {
namespace {

namespace fs = std::filesystem;

// sqlite3_open creates the file when it is absent, so this both makes a new database and changes
// an existing one. A failed ASSERT returns from this helper only; the calling test goes on.
void run_sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_close(db);
}

// Each test gets a fresh directory and target, but runs within one test share them, so a second
// run meets what the first one stored.
class WorkflowTest : public ::testing::Test {
 protected:
  IngestionConfig config_for(const std::string& database, const std::string& prefix,
                             bool clear = true) const {
    return {.source = {.type = "sqlite", .database = database},
            .sinks = {{.type = "asset_store",
                       .config = {{"db_path", "data/ostrel.db"},
                                  {"clear_before_sync", clear},
                                  {"datasource_prefix", prefix}}}}};
  }

  // Passing the target explicitly keeps the workflow from asking for the bound asset store, and
  // relative names such as "a.db" are looked up in the test's own directory.
  IngestionResult run(const IngestionConfig& config) {
    return IngestionWorkflow(config, {.assets = target_, .local_root = dir_.path()}).execute();
  }

  ostrel::test_support::TempDir dir_;
  std::shared_ptr<testing::RecordingTarget> target_ = std::make_shared<testing::RecordingTarget>();
};

TEST_F(WorkflowTest, HarvestsTablesViewsColumnsKeysIndexesAndTriggers) {
  const fs::path file = dir_.path() / "shop.db";
  run_sql(file,
          "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
          "CREATE TABLE orders (id INTEGER PRIMARY KEY, amount REAL DEFAULT 0, customer_id INT "
          "REFERENCES customers(id));"
          "CREATE INDEX ix_orders_customer ON orders (customer_id);"
          "CREATE VIEW v AS SELECT id, amount * 2 AS a2 FROM orders;"
          "CREATE TRIGGER trg AFTER INSERT ON orders BEGIN SELECT 1; END;");
  // The prefix here is the file's full path, so the names below read as that path, then "::main.",
  // where main is SQLite's own name for the opened database.
  const std::string prefix = file.string();
  IngestionResult result = run(config_for(prefix, prefix));
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.databases.size(), 1u);
  EXPECT_EQ(result.tables.size(), 2u);
  EXPECT_EQ(result.views.size(), 1u);
  EXPECT_EQ(result.columns.size(), 7u);  // 2 + 3 + the view's 2
  EXPECT_EQ(result.triggers.size(), 1u);
  // An INTEGER PRIMARY KEY is SQLite's row id and gets no index of its own, which leaves
  // ix_orders_customer alone.
  EXPECT_EQ(result.indexes.size(), 1u);
  // NOT NULL and DEFAULT do not count here; NOT NULL shows up as is_nullable on the column
  // instead.
  EXPECT_EQ(result.constraints.size(), 3u);  // two primary keys and the foreign key
  EXPECT_GE(result.duration_ms, 0.0);

  const auto stored = target_->assets();
  const std::string view_fqn = prefix + "::main.v";
  ASSERT_TRUE(stored.contains(view_fqn));
  const Json& view = stored.at(view_fqn);
  EXPECT_EQ(view["type"], "view");
  EXPECT_EQ(view["view_definition"], "SELECT id, amount * 2 AS a2 FROM orders");
  EXPECT_EQ(view["ddl"], "CREATE VIEW v AS SELECT id, amount * 2 AS a2 FROM orders");
  const Json& id_column = stored.at(prefix + "::main.orders.id");
  EXPECT_EQ(id_column["is_primary_key"], true);
  EXPECT_EQ(id_column["table_fqn"], prefix + "::main.orders");
  EXPECT_EQ(stored.at(prefix + "::main.customers.name")["is_nullable"], false);
  // The script gives the foreign key no name, so the stored one is built from the table and a
  // number starting at 0.
  const Json& fk = stored.at(prefix + "::main.orders.fk_orders_0");
  EXPECT_EQ(fk["foreign_key_ref"]["ref_table_fqn"], prefix + "::main.customers");
  // The map would merge two records with the same FQN, so equal sizes show that the counted
  // records have distinct names and that none was lost.
  EXPECT_EQ(stored.size(), result.total());
}

TEST_F(WorkflowTest, ClearingRemovesOnlyThisPrefixAndADroppedTableGoes) {
  const fs::path file = dir_.path() / "a.db";
  run_sql(file, "CREATE TABLE old_t (x INT); CREATE TABLE kept (y INT);");
  // "db10" begins with the text "db1" but is another data source, so this record would vanish if
  // clearing matched the bare prefix.
  target_->put("db10::main.t", Json::object());
  run(config_for("a.db", "db1"));
  EXPECT_TRUE(target_->assets().contains("db1::main.old_t"));
  // The second run harvests only kept, so old_t is under the prefix but not in the harvest and has
  // to go.
  run_sql(file, "DROP TABLE old_t;");
  run(config_for("a.db", "db1"));
  const auto stored = target_->assets();
  EXPECT_FALSE(stored.contains("db1::main.old_t"));
  EXPECT_TRUE(stored.contains("db1::main.kept"));
  EXPECT_TRUE(stored.contains("db10::main.t"));
}

TEST_F(WorkflowTest, AFailedReadClearsNothing) {
  // This record lies under the prefix of both runs below and is in neither harvest, so any
  // clearing before a successful read would remove it.
  target_->put("p::main.t", Json::object());
  const fs::path not_a_db = dir_.path() / "junk.db";
  std::ofstream(not_a_db) << "this is not a database file at all, just some text";
  // SQLite opens a file without looking at its content, so junk.db fails only once it is read,
  // whereas missing.db fails for want of a file.
  EXPECT_ANY_THROW(run(config_for("junk.db", "p")));
  EXPECT_ANY_THROW(run(config_for("missing.db", "p")));
  EXPECT_TRUE(target_->assets().contains("p::main.t"));
  // SQLite's default open creates a missing file; a harvest must not leave an empty database
  // behind.
  EXPECT_FALSE(fs::exists(dir_.path() / "missing.db"));
}

TEST_F(WorkflowTest, RefusesFilesOutsideTheDataDirectory) {
  ostrel::test_support::TempDir elsewhere;
  const fs::path outside = elsewhere.path() / "x.db";
  run_sql(outside, "CREATE TABLE t (a INT);");
  // The link itself lies inside the directory, so only a check of the resolved path can refuse it.
  fs::create_symlink(outside, dir_.path() / "link.db");
  // Three ways out: an absolute path, a step to the parent, and a link. The test creates no
  // "../x.db", yet expects the same message, so the place is judged before the file's existence.
  for (const std::string& database :
       {outside.string(), std::string("../x.db"), std::string("link.db")}) {
    try {
      run(config_for(database, "p"));
      // Reached only when the run returned normally. An exception of another type is not caught
      // here and fails the test too.
      ADD_FAILURE() << database << " was read";
    } catch (const InvalidValue& error) {
      EXPECT_STREQ(error.what(), "Path outside the data directory") << database;
    }
  }
  EXPECT_TRUE(target_->assets().empty());
}

TEST_F(WorkflowTest, UnknownConnectorAndSinkAreNamed) {
  IngestionConfig config = config_for("", "p");
  config.source.type = "oracle";
  try {
    run(config);
    ADD_FAILURE();
  } catch (const MissingKey& error) {
    EXPECT_STREQ(error.what(), "No ingestion connector for 'oracle'");
  }
  // Starts again from a known connector, so that the sink type is the only thing left to refuse;
  // execute checks it before opening the source.
  config = config_for("", "p");
  config.sinks[0].type = "file";
  EXPECT_THROW(run(config), MissingKey);
}

TEST(ViewQueryOf, TakesTheTextAfterTheFirstTopLevelAs) {
  // The word "as" also appears as a quoted name, inside a bracketed name, in a comment and as a
  // column alias within the query; none of these may be taken for the keyword. Case does not
  // matter, blanks after the keyword are dropped, and a statement without it gives empty text.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CREATE VIEW v AS SELECT 1", "SELECT 1"},
      {"CREATE VIEW \"as\" (a, b) AS SELECT x AS a, y FROM t", "SELECT x AS a, y FROM t"},
      {"create temp view if not exists [v as] as\n  select 2", "select 2"},
      {"CREATE VIEW `v` -- AS comment\n AS SELECT 3", "SELECT 3"},
      {"CREATE VIEW v", ""},
  };
  for (const auto& [text, query] : cases) {
    EXPECT_EQ(view_query_of(text), query) << text;
  }
}

}  // namespace
}  // namespace ostrel::ingestion::core
