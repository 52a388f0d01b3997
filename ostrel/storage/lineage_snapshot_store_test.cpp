/*
 * Runs the lineage snapshot store against real SQLite files in temporary directories. The fixture
 * gives its tests a fresh database and store, and some of them open a second connection on the
 * same file to count rows or to plant a fault. Together the tests pin down the shape of the
 * returned JSON, one version sequence across pipelines and datasources, the rollback of a failed
 * creation, and writers on several connections. The last two build their own stores, since opening
 * is what they exercise.
 */
#include "ostrel/storage/lineage_snapshot_store.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {
namespace fs = std::filesystem;
using ostrel::test_support::ScopedEnv;
using ostrel::test_support::TempDir;

// Member order matters: tmp_ is declared before store_, so the directory exists when the database
// is opened and outlives the store.
class SnapshotStore : public ::testing::Test {
 protected:
  SnapshotStore() : store_((tmp_.path() / "ostrel.db").string()) {}
  // Reads through a connection of its own, so only committed rows are counted. The table name is
  // joined into the text because SQL cannot bind an identifier.
  std::int64_t count(const std::string& table) {
    SQLite::Database db(store_.db_path());
    return db.execAndGet("SELECT COUNT(*) FROM " + table).getInt64();
  }
  TempDir tmp_;
  LineageSnapshotStore store_;
};

TEST_F(SnapshotStore, EmptyStore) {
  EXPECT_TRUE(store_.list_snapshots().empty());
  EXPECT_EQ(store_.get_latest_snapshot(), std::nullopt);
  EXPECT_EQ(store_.get_snapshot("nope"), std::nullopt);
}

TEST_F(SnapshotStore, CreatedRecordMatchesTheStoredOne) {
  const Json created = store_.create_snapshot({.mode = "full",
                                               .pipeline_id = "p1",
                                               .pipeline_run_id = "r1",
                                               .datasource_id = "ds1",
                                               .summary = "3 views, 10 nodes, 9 edges",
                                               .node_count = 10,
                                               .edge_count = 9,
                                               .affected_fqns = {"db.s.v", "db.s.w", "db.s.v"}});
  // Comparing vectors checks the order of the keys as well as their presence.
  std::vector<std::string> keys;
  for (const auto& [key, value] : created.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "pipelineId", "pipelineRunId", "datasourceId",
                                            "metadataSnapshotId", "mode", "version", "summary",
                                            "nodeCount", "edgeCount", "createdBy", "createdAt",
                                            "affected_fqns"}));
  EXPECT_EQ(created["version"], 1);
  EXPECT_EQ(created["metadataSnapshotId"], nullptr);
  EXPECT_EQ(created["createdBy"], nullptr);
  EXPECT_EQ(created["nodeCount"], 10);
  EXPECT_TRUE(created["createdAt"].get<std::string>().ends_with("+00:00"));
  ASSERT_EQ(created["affected_fqns"].size(), 2u);  // the repeated name is kept once
  for (const Json& entry : created["affected_fqns"]) EXPECT_EQ(entry["changeType"], "update");
  EXPECT_EQ(store_.get_snapshot(created["id"]), created);

  // The latest snapshot comes without its names, so the id is compared rather than the whole
  // record.
  const auto latest = store_.get_latest_snapshot();
  ASSERT_TRUE(latest.has_value());
  EXPECT_FALSE(latest->contains("affected_fqns"));
  EXPECT_EQ((*latest)["id"], created["id"]);
  const Json bare = store_.create_snapshot({.mode = "incremental"});
  EXPECT_EQ(bare["affected_fqns"], Json::array());
}

TEST_F(SnapshotStore, VersionsAreOneSequenceAndListsAreNewestFirst) {
  const Json a = store_.create_snapshot({.pipeline_id = "p1", .datasource_id = "ds1"});
  const Json b = store_.create_snapshot({.pipeline_id = "p2", .datasource_id = "ds1"});
  const Json c = store_.create_snapshot({.pipeline_id = "p1", .datasource_id = "ds2"});
  EXPECT_EQ(a["version"], 1);
  EXPECT_EQ(b["version"], 2);
  EXPECT_EQ(c["version"], 3);

  const auto versions = [](const std::vector<Json>& records) {
    std::vector<std::int64_t> out;
    for (const Json& r : records) out.push_back(r["version"].get<std::int64_t>());
    return out;
  };
  EXPECT_EQ(versions(store_.list_snapshots()), (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_EQ(versions(store_.list_snapshots({.datasource_id = ""})),
            (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_EQ(versions(store_.list_snapshots({.datasource_id = "ds1"})),
            (std::vector<std::int64_t>{2, 1}));
  // Both filters must hold: b shares only ds1 and c shares only p1, which leaves version 1.
  EXPECT_EQ(versions(store_.list_snapshots({.datasource_id = "ds1", .pipeline_id = "p1"})),
            (std::vector<std::int64_t>{1}));
  // Paging works on the newest-first list: of 3, 2, 1 one is skipped and one is taken, giving 2.
  EXPECT_EQ(versions(store_.list_snapshots({.skip = 1, .limit = 1})),
            (std::vector<std::int64_t>{2}));
  EXPECT_TRUE(store_.list_snapshots({.skip = 5}).empty());
  EXPECT_EQ((*store_.get_latest_snapshot("ds1"))["version"], 2);
  EXPECT_EQ(store_.get_latest_snapshot("none"), std::nullopt);
}

TEST_F(SnapshotStore, FailedCreationLeavesNoTraceAndGivesUpItsVersion) {
  store_.create_snapshot({});
  {
    // A fault while the names are written, after the snapshot row went in.
    SQLite::Database db(store_.db_path(), SQLite::OPEN_READWRITE);
    // The trigger becomes part of the database's schema, so it also acts on inserts made through
    // the store's own connection.
    db.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON lineage_snapshot_fqns WHEN NEW.fqn = 'boom' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  EXPECT_THROW(store_.create_snapshot({.affected_fqns = {"ok", "boom"}}), SQLite::Exception);
  // The one row left belongs to the first creation; the failed call's snapshot row was rolled back
  // together with its names.
  EXPECT_EQ(count("lineage_snapshots"), 1);
  EXPECT_EQ(count("lineage_snapshot_fqns"), 0);
  // The trigger is still in place but lets this name pass. Version 2 shows that the failed attempt
  // used up no number.
  EXPECT_EQ(store_.create_snapshot({.affected_fqns = {"ok"}})["version"], 2);
}

TEST_F(SnapshotStore, ConcurrentCreationsGetDistinctVersions) {
  std::vector<std::thread> threads;
  std::vector<std::string> errors(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, &errors, t] {
      try {
        // With a store per thread the writers meet at the database file, not at one shared object.
        LineageSnapshotStore own(store_.db_path());
        for (int i = 0; i < 5; ++i) own.create_snapshot({.affected_fqns = {"x"}});
      } catch (const std::exception& error) {
        // An exception leaving the thread's function would end the process, so its text is kept
        // for the main thread. Each thread writes only its own element of a vector that already
        // has its full size, so no lock is needed.
        errors[t] = error.what();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(errors, std::vector<std::string>(4));
  SQLite::Database db(store_.db_path());
  // Four threads with five creations each make 20. As versions start at 1, 20 distinct values with
  // a maximum of 20 leave no gap.
  EXPECT_EQ(db.execAndGet("SELECT COUNT(DISTINCT version) FROM lineage_snapshots").getInt64(), 20);
  EXPECT_EQ(db.execAndGet("SELECT MAX(version) FROM lineage_snapshots").getInt64(), 20);
}

TEST(SnapshotStoreOpening, ReopeningKeepsDataAndAMissingDirectoryFails) {
  TempDir tmp;
  const std::string path = (tmp.path() / "ostrel.db").string();
  // The temporary store is destroyed at the end of this statement, so the next line really opens
  // the file again.
  LineageSnapshotStore(path).create_snapshot({});
  EXPECT_EQ(LineageSnapshotStore(path).list_snapshots().size(), 1u);
  EXPECT_THROW(LineageSnapshotStore((tmp.path() / "no" / "ostrel.db").string()), SQLite::Exception);
}

TEST(SnapshotStoreOpening, ProcessWideStoreIsRetriedAfterAFailedConstruction) {
  TempDir tmp;
  // A regular file where the data directory should be makes creating that directory fail.
  std::ofstream(tmp.path() / "blocked") << "x";
  {
    ScopedEnv env("OSTREL_DATA_DIR", (tmp.path() / "blocked").c_str());
    EXPECT_THROW(get_lineage_snapshot_store(), fs::filesystem_error);
  }
  ScopedEnv env("OSTREL_DATA_DIR", (tmp.path() / "data").c_str());
  LineageSnapshotStore& store = get_lineage_snapshot_store();
  // Nothing here creates the data directory, and the test above shows that opening a store does
  // not, so get_lineage_snapshot_store has to.
  EXPECT_EQ(store.db_path(), (tmp.path() / "data" / "ostrel.db").string());
  EXPECT_EQ(&get_lineage_snapshot_store(), &store);
}

}  // namespace
}  // namespace ostrel::storage
