// The process-wide stores all live in ostrel.db of the data directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "ostrel/storage/discussion_store/discussion_store.hpp"
#include "ostrel/storage/feed_store/feed_store.hpp"
#include "ostrel/storage/glossary_store/glossary_store.hpp"
#include "ostrel/storage/policy_store/policy_store.hpp"
#include "ostrel/storage/task_store/task_store.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {

TEST(StoreAccessorsTest, EachStoreIsMadeOnceOnTheSharedFile) {
  // The stores outlive the test, so their folder lives as long as the program: a repeated run
  // finds the same stores on it.
  static const ostrel::test_support::TempDir dir;
  const std::filesystem::path data = dir.path() / "data";
  ostrel::test_support::ScopedEnv env("OSTREL_DATA_DIR", data.c_str());
  const std::string expected = (std::filesystem::canonical(dir.path()) / "data" / "ostrel.db");
  EXPECT_EQ(&get_policy_store(), &get_policy_store());
  EXPECT_EQ(&get_glossary_store(), &get_glossary_store());
  EXPECT_EQ(&get_task_store(), &get_task_store());
  EXPECT_EQ(&get_feed_store(), &get_feed_store());
  EXPECT_EQ(&get_discussion_store(), &get_discussion_store());
  for (const std::string& path :
       {get_policy_store().db_path(), get_glossary_store().db_path(), get_task_store().db_path(),
        get_feed_store().db_path(), get_discussion_store().db_path()}) {
    EXPECT_EQ(path, expected);
  }
  EXPECT_TRUE(std::filesystem::exists(expected));
}

}  // namespace
}  // namespace ostrel::storage
