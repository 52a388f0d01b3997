/*
 * Races eight threads into create_snapshot on one shared store, then reads the snapshots back in
 * version order. The versions must be 1 to 8, and each snapshot's recorded change must start from
 * the writer of the version just below it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/storage/snapshot_store/snapshot_store.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {

using ostrel::test_support::ScopedEnv;
using ostrel::test_support::TempDir;

TEST(ConcurrentSnapshotTest, EightAtOnceNumberOneToEightEachAgainstItsPredecessor) {
  TempDir dir;
  // Set before the first get_snapshot_store call, because that call fixes the path of the
  // process-wide store.
  const ScopedEnv data_dir("OSTREL_DATA_DIR", dir.path().c_str());
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    // The index is captured by value since the loop goes on changing it; the flag outlives the
    // threads, which are joined below.
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      Json asset = Json::object();
      asset["fqn"] = "t";
      asset["type"] = "table";
      asset["name"] = "t";
      asset["writer"] = i;
      get_snapshot_store().create_snapshot({asset});
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();

  SnapshotStore& store = get_snapshot_store();
  std::map<std::int64_t, Json> by_version;
  for (const Json& listed : store.list_snapshots()) {
    by_version[listed["version"]] = *store.get_snapshot(listed["id"].get<std::string>());
  }
  ASSERT_EQ(by_version.size(), 8u);
  EXPECT_EQ(by_version.begin()->first, 1);
  EXPECT_EQ(by_version.rbegin()->first, 8);
  // Version 1 has no predecessor. Only "writer" differs between assets, so if writer 6 made
  // version 4, version 5 holds one change whose oldValue is the text "6".
  for (std::int64_t version = 2; version <= 8; ++version) {
    const Json& detail = by_version[version];
    const std::string previous_writer =
        std::to_string(by_version[version - 1]["assets"][0]["data"]["writer"].get<int>());
    ASSERT_EQ(detail["changes"].size(), 1u) << version;
    EXPECT_EQ(detail["changes"][0]["oldValue"], previous_writer) << version;
  }
}

}  // namespace
}  // namespace ostrel::storage
