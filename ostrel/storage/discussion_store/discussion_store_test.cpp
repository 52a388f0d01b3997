/*
 * Runs the discussion store against a database file and a clock the tests move by hand. post and
 * listed shorten the setup and turn rows into compact texts; file_ looks into the tables directly,
 * past the store, to confirm what was really written.
 */
#include "ostrel/storage/discussion_store/discussion_store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/storage/policy_store/collab_store_fixture.hpp"

namespace ostrel::storage {
namespace {

class DiscussionStoreTest : public ::testing::Test {
 protected:
  std::string post(const std::string& asset, const std::string& content) {
    // Each post gets a later created_at; with equal times the newest-first order would be
    // undefined.
    clock_.advance_seconds(1);
    return (*store_.create({.asset_fqn = asset, .content = content}))["id"];
  }
  std::vector<std::string> listed(const std::string& asset, std::int64_t limit = 50,
                                  const std::string& user = "") {
    std::vector<std::string> out;
    for (const Json& d : store_.list_for_asset(asset, limit, user)) {
      // Each entry reads content:likes:liked_by_user, so "first:2:1" has two likes, one of them
      // from the asking user.
      out.push_back(d["content"].get<std::string>() + ":" + std::to_string(d["likes"].get<int>()) +
                    ":" + std::to_string(d["liked_by_user"].get<int>()));
    }
    return out;
  }

  testing::StoreFile file_;
  testing::SteppingClock clock_;
  // Must stay below file_ and clock_: members are built in order of declaration, and this one uses
  // both.
  DiscussionStore store_{file_.path(), {.clock = clock_.clock()}};
};

TEST_F(DiscussionStoreTest, NewDiscussionStoresWhatWasPassed) {
  const Json d = *store_.create({.asset_fqn = "db.s.t", .content = "hi"});
  std::vector<std::string> keys;
  for (const auto& [key, value] : d.items()) keys.push_back(key);
  // Order counts here: the table's columns first, then the two values that create adds.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "asset_fqn", "user_id", "user_name", "content",
                                            "created_at", "likes", "liked_by_user"}));
  EXPECT_EQ(d["user_name"], "");
  EXPECT_EQ(d["likes"], 0);
  EXPECT_EQ(d["created_at"], file_.text("SELECT created_at FROM discussions"));
}

TEST_F(DiscussionStoreTest, ListingCountsEveryLikeAndFlagsTheAskingUser) {
  const std::string first = post("db.s.t", "first");
  const std::string second = post("db.s.t", "second");
  // Differs only in case and must not show up under "db.s.t".
  post("DB.s.t", "other asset");
  store_.toggle_like(first, "u1");
  store_.toggle_like(first, "u2");
  store_.toggle_like(second, "");

  EXPECT_EQ(listed("db.s.t", 50, "u1"), (std::vector<std::string>{"second:1:0", "first:2:1"}));
  // listed asks as the empty user by default, and that user's like on the second discussion makes
  // its flag 1.
  EXPECT_EQ(listed("db.s.t"), (std::vector<std::string>{"second:1:1", "first:2:0"}));
  EXPECT_EQ(listed("db.s.t", 1), std::vector<std::string>{"second:1:1"});
  EXPECT_TRUE(listed("db.s.t", 0).empty());
  EXPECT_EQ(listed("db.s.t", -1).size(), 2u);
  EXPECT_TRUE(listed("nowhere").empty());
}

TEST_F(DiscussionStoreTest, ToggleAddsThenTakesBackAndNeedsADiscussion) {
  const std::string id = post("a", "c");
  store_.toggle_like(id, "u2");
  EXPECT_EQ(store_.toggle_like(id, "u1"), (Json{{"likes", 2}, {"liked_by_user", 1}}));
  EXPECT_EQ(store_.toggle_like(id, "u1"), (Json{{"likes", 1}, {"liked_by_user", 0}}));
  // No discussion has this id, so the foreign key refuses the like; the count below finds only the
  // one from u2.
  EXPECT_ANY_THROW(store_.toggle_like("missing", "u1"));
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM discussion_likes"), 1);
  file_.exec("PRAGMA foreign_keys = ON; DELETE FROM discussions");
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM discussion_likes"), 0);
}

}  // namespace
}  // namespace ostrel::storage
