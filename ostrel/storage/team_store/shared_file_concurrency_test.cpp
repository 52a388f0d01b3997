// Both stores on one file under many threads: every write lands and none fails as busy.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/storage/team_store/team_store.hpp"
#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/storage/user_store/user_store_fixture.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {

// Every store call opens its own connection, so the threads share the two store objects and
// contend for the write lock on the file itself.
TEST(SharedFileConcurrency, SixteenThreadsLoseNoWrite) {
  ostrel::test_support::TempDir dir;
  ostrel::test_support::ScopedEnv no_password(ADMIN_PASSWORD_SETTING, nullptr);
  const std::string path = testing::db_path_in(dir);
  TeamStore teams(path);
  UserStore users(path);

  constexpr int THREADS = 16;
  constexpr int ROUNDS = 10;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&, t] {
      // An exception that escapes a thread function ends the whole process, so it is caught here
      // and turned into a test failure.
      try {
        for (int r = 0; r < ROUNDS; ++r) {
          // Names such as "u3-7" are unique to one thread and round, so no write meets another's
          // key and the totals below are exact.
          const std::string user = "u" + std::to_string(t) + "-" + std::to_string(r);
          users.create_user(user, user, user + "@example.com", "h", catalog::Role::VIEWER);
          users.update_user(user, {.avatar_url = "a"});
          users.create_audit_log({.log_id = "log-" + user, .user_id = user, .action = "act"});
          users.add_favorite(user, "db.s.t");
          const Json team = *teams.create_team({.name = user, .description = "", .owner_id = user});
          const std::string id = team["id"];
          teams.add_member(id, "member-" + user);
          teams.assign_assets(id, {"a", "b"}, user);
        }
      } catch (const std::exception& error) {
        ++failures;
        ADD_FAILURE() << error.what();
      }
    });
  }
  // The totals are read only after every writer has finished.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);

  constexpr int WRITES = THREADS * ROUNDS;
  SQLite::Database db(path);
  auto count = [&](const char* sql) { return db.execAndGet(sql).getInt(); };
  EXPECT_EQ(count("SELECT COUNT(*) FROM users"), WRITES);
  // create_user writes version 1 and update_user adds one, so version 2 shows that both writes
  // landed.
  EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE version = 2"), WRITES);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log"), WRITES);
  EXPECT_EQ(count("SELECT COUNT(*) FROM user_favorites"), WRITES);
  EXPECT_EQ(count("SELECT COUNT(*) FROM teams"), WRITES);
  // create_team adds the owner's row and add_member a second one: 2 x 160 = 320.
  EXPECT_EQ(count("SELECT COUNT(*) FROM team_members"), 2 * WRITES);
  EXPECT_EQ(count("SELECT COUNT(*) FROM team_assets"), 2 * WRITES);
}

}  // namespace
}  // namespace ostrel::storage
