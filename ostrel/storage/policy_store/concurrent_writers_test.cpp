// Writers on many threads at once, each on its own connection to one file: no update is lost
// and no writer fails.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ostrel/storage/discussion_store/discussion_store.hpp"
#include "ostrel/storage/feed_store/feed_store.hpp"
#include "ostrel/storage/policy_store/collab_store_fixture.hpp"
#include "ostrel/storage/policy_store/policy_store.hpp"
#include "ostrel/storage/task_store/task_store.hpp"

namespace ostrel::storage {
namespace {

// Must equal the length of the column and key lists below, because thread t writes entry t of
// each.
constexpr int kThreads = 8;
// Must stay odd: an even number of toggles would remove each user's own like again and break the
// last count.
constexpr int kRounds = 25;

// Each thread gets a copy of body, but what body captured by reference is still shared. Joining
// before the return keeps the caller's locals alive for as long as the threads use them. An
// exception that leaves body ends the whole program instead of failing one test.
template <typename Body>
void on_threads(Body body) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
  for (std::thread& thread : threads) thread.join();
}

// Every thread writes 1 to 25 into its own column of one shared row. An update that wrote back
// values read before another thread's commit would roll that thread's column back, and the final
// value would not be 25.
TEST(ConcurrentWritersTest, EachThreadsColumnKeepsItsLastValue) {
  testing::StoreFile file;
  TaskStore tasks(file.path());
  const std::string id = (*tasks.create_task({{"title", "t"}}))["id"];
  const std::vector<std::string> columns = {"title",       "description", "status",   "priority",
                                            "assignee_id", "tags",        "due_date", "progress"};
  on_threads([&](int t) {
    for (int round = 1; round <= kRounds; ++round) {
      tasks.update_task(id, {{columns[t], std::to_string(round)}});
    }
  });
  const Json task = *tasks.get_task(id);
  for (const std::string& column : columns) {
    // A column may give the written text "25" back as the number 25, so both forms pass.
    EXPECT_EQ(task[column] == Json(std::to_string(kRounds)) || task[column] == Json(kRounds), true)
        << column << " = " << task[column].dump();
  }

  PolicyStore policies(file.path());
  const std::string policy = (*policies.create_policy({{"name", "p"}}))["id"];
  // policy_type and status are left out because their CHECK clauses would refuse a number such as
  // "25".
  const std::vector<std::string> keys = {"name",          "description", "target_type",
                                         "target_domain", "schedule",    "target_fqn_prefix",
                                         "target_tags",   "rules"};
  on_threads([&](int t) {
    for (int round = 1; round <= kRounds; ++round) {
      // Braces around one string build a one-element array, so target_tags stays a list; the pair
      // in double braces builds an object.
      const Json value = keys[t] == "target_tags" ? Json{std::to_string(round)}
                         : keys[t] == "rules"     ? Json{{"n", round}}
                                                  : Json(std::to_string(round));
      policies.update_policy(policy, {{keys[t], value}});
    }
  });
  const Json stored = *policies.get_policy(policy);
  EXPECT_EQ(stored["name"], std::to_string(kRounds));
  EXPECT_EQ(stored["schedule"], std::to_string(kRounds));
  EXPECT_EQ(stored["target_tags"], Json{std::to_string(kRounds)});
  EXPECT_EQ(stored["rules"], (Json{{"n", kRounds}}));
}

// The 200 subscribe calls name one user and one asset with differing third arguments, and must
// still end as a single row.
TEST(ConcurrentWritersTest, SubscribesAndTogglesNeverCollide) {
  testing::StoreFile file;
  FeedStore feed(file.path());
  DiscussionStore discussions(file.path());
  const std::string discussion = (*discussions.create({.asset_fqn = "a", .content = "c"}))["id"];
  on_threads([&](int t) {
    for (int round = 0; round < kRounds; ++round) {
      feed.subscribe("u", "db.s.t", {std::to_string(t)});
      discussions.toggle_like(discussion, "shared");
      discussions.toggle_like(discussion, "user" + std::to_string(t));
    }
  });
  EXPECT_EQ(file.count("SELECT COUNT(*) FROM subscriptions"), 1);
  // 8 x 25 toggles of one like end where they began; 25 of each user's own leave it on.
  EXPECT_EQ(file.count("SELECT COUNT(*) FROM discussion_likes WHERE user_id = 'shared'"), 0);
  // The shared like is gone by now, so the rows left are one for each thread's own user.
  EXPECT_EQ(file.count("SELECT COUNT(*) FROM discussion_likes"), kThreads);
}

}  // namespace
}  // namespace ostrel::storage
