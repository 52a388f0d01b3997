/*
 * Exercises the feed store through its own methods, with a database file and a hand-moved clock
 * from the fixture. One test adds events and reads them back under several limits; the other
 * follows one user's subscriptions through repeats, an empty asset name and removal.
 */
#include "ostrel/storage/feed_store/feed_store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/storage/policy_store/collab_store_fixture.hpp"

namespace ostrel::storage {
namespace {

class FeedStoreTest : public ::testing::Test {
 protected:
  testing::StoreFile file_;
  testing::SteppingClock clock_;
  // Declared last because its initialiser reads the file's path and the clock.
  FeedStore store_{file_.path(), {.clock = clock_.clock()}};
};

TEST_F(FeedStoreTest, EventsListNewestFirstWithinTheLimit) {
  EXPECT_TRUE(store_.list_feeds().empty());
  const Json first = *store_.add_feed_event({.event_type = "create"});
  // The id and stamp are copied from the result itself, so this pins the set of keys and the
  // empty-text defaults, not the generated values.
  EXPECT_EQ(first, (Json{{"id", first["id"]},
                         {"event_type", "create"},
                         {"asset_fqn", ""},
                         {"asset_name", ""},
                         {"description", ""},
                         {"user_name", ""},
                         {"created_at", first["created_at"]}}));
  EXPECT_TRUE(first["created_at"].get<std::string>().ends_with("+00:00"));
  for (const char* type : {"update", "delete"}) {
    clock_.advance_seconds(1);
    store_.add_feed_event({.event_type = type, .asset_fqn = "db.s.t"});
  }
  std::vector<std::string> types;
  for (const Json& e : store_.list_feeds()) types.push_back(e["event_type"]);
  EXPECT_EQ(types, (std::vector<std::string>{"delete", "update", "create"}));
  EXPECT_EQ(store_.list_feeds(2).size(), 2u);
  EXPECT_TRUE(store_.list_feeds(0).empty());
  // With three events stored, 2 gives two, 0 gives none and -1 gives all three.
  EXPECT_EQ(store_.list_feeds(-1).size(), 3u);
}

TEST_F(FeedStoreTest, SubscribingAgainKeepsTheRowAndItsId) {
  const Json first = *store_.subscribe("u1", "db.s.t");
  EXPECT_EQ(first["event_types"], "[\"update\", \"create\"]");
  clock_.advance_seconds(1);
  const Json again = *store_.subscribe("u1", "db.s.t", {"delete"});
  EXPECT_EQ(again["id"], first["id"]);
  EXPECT_EQ(again["event_types"], "[\"delete\"]");
  EXPECT_GT(again["created_at"], first["created_at"]);
  // An empty list falls back to the same default pair as leaving the argument out.
  EXPECT_EQ(store_.subscribe("u1", "db.s.t", Json::array())->at("event_types"),
            "[\"update\", \"create\"]");
  // The empty asset name is a key of its own, which makes the second row counted below.
  EXPECT_EQ(store_.subscribe("u1", "")->at("asset_fqn"), "");
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM subscriptions"), 2);

  const std::vector<Json> mine = store_.list_subscriptions("u1");
  ASSERT_EQ(mine.size(), 2u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : mine.front().items()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"id", "user_id", "asset_fqn", "event_types", "created_at"}));
  EXPECT_TRUE(store_.list_subscriptions("u2").empty());

  EXPECT_TRUE(store_.unsubscribe("u1", "elsewhere"));
  EXPECT_TRUE(store_.unsubscribe("u1", "db.s.t"));
  // The row left is the one with the empty asset name.
  EXPECT_EQ(store_.list_subscriptions("u1").size(), 1u);
}

}  // namespace
}  // namespace ostrel::storage
