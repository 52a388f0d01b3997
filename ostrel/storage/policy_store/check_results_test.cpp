/*
 * Pins how check results are stored, ordered and decoded, and how policies are matched to assets.
 * Each store test starts on its own database file and makes a policy first, because a result row
 * must refer to an existing one. It then saves results and compares what the store returns with
 * what was given, or reads the file directly. With the clock frozen, stamps can't order the
 * results, so the tie-break by insertion becomes visible. The matching table calls policy_matches
 * directly and needs no store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/storage/policy_store/collab_store_fixture.hpp"
#include "ostrel/storage/policy_store/policy_store.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::storage {
namespace {

// Every reading of the clock gives the same instant: stamps tie.
StoreClock frozen_clock() {
  // Microseconds since the epoch for 2026-01-01T00:00:00Z, the instant that checked_at is compared
  // with below.
  return [] { return timeutil::TimePoint(std::chrono::microseconds(1'767'225'600'000'000)); };
}

// gtest builds a new fixture object for each TEST_F, so rows never carry over from one test to the
// next.
class CheckResultTest : public ::testing::Test {
 protected:
  // Returns only the id, which is what a result needs to satisfy the foreign key.
  std::string policy(Json data = Json::object()) { return (*store_.create_policy(data))["id"]; }

  // Must stay above store_: the store's initialiser uses its path, and members are destroyed in
  // reverse order, so the folder outlives the store.
  testing::StoreFile file_;
  PolicyStore store_{file_.path(), {.clock = frozen_clock()}};
};

// The caller's checked_at gives way to the clock and the unknown key is dropped. The size of 12 is
// the number of columns in quality_check_results, so a new column changes it.
TEST_F(CheckResultTest, MinimalResultTakesTheDefaults) {
  const std::string id = policy();
  const Json saved = *store_.save_check_result(
      {{"policy_id", id}, {"asset_fqn", "db.s.t"}, {"checked_at", "1999"}, {"extra", 1}});
  EXPECT_EQ(saved["score"], 0);
  for (const char* measure :
       {"completeness", "freshness_hours", "uniqueness", "accuracy", "validity"}) {
    EXPECT_TRUE(saved[measure].is_null()) << measure;
  }
  EXPECT_EQ(saved["details"], Json::object());
  EXPECT_EQ(saved["status"], "pass");
  EXPECT_EQ(saved["checked_at"], "2026-01-01T00:00:00+00:00");
  EXPECT_EQ(saved.size(), 12u);
}

// After the two missing keys, the refusals match rules of the schema: the foreign key for the
// policy "nope", the status CHECK for "ok", and NOT NULL for the score. An explicit null score is
// not replaced by the default 0.
TEST_F(CheckResultTest, RefusedResultsStoreNothing) {
  const std::string id = policy();
  EXPECT_THROW(store_.save_check_result({{"asset_fqn", "a"}}), MissingKey);
  EXPECT_THROW(store_.save_check_result({{"policy_id", id}}), MissingKey);
  EXPECT_ANY_THROW(store_.save_check_result({{"policy_id", "nope"}, {"asset_fqn", "a"}}));
  EXPECT_ANY_THROW(
      store_.save_check_result({{"policy_id", id}, {"asset_fqn", "a"}, {"status", "ok"}}));
  EXPECT_ANY_THROW(
      store_.save_check_result({{"policy_id", id}, {"asset_fqn", "a"}, {"score", nullptr}}));
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM quality_check_results"), 0);
}

TEST_F(CheckResultTest, LaterInsertWinsAmongEqualStampsAndHistoryIsPerAsset) {
  const std::string id = policy();
  for (int score = 1; score <= 25; ++score) {
    store_.save_check_result({{"policy_id", id}, {"asset_fqn", "a"}, {"score", score}});
  }
  // The newest row of the whole table belongs to another asset, so a read of "a" that forgot its
  // filter would return 99.
  store_.save_check_result({{"policy_id", id}, {"asset_fqn", "b"}, {"score", 99}});
  EXPECT_EQ(store_.get_latest_check_result("a")->at("score"), 25);
  const std::vector<Json> history = store_.get_check_history("a");
  ASSERT_EQ(history.size(), 20u);
  EXPECT_EQ(history.front()["score"], 25);
  // The default limit of 20 keeps scores 25 down to 6 and drops the five oldest.
  EXPECT_EQ(history.back()["score"], 6);
  EXPECT_EQ(store_.get_check_history("a", 50).size(), 25u);
  // Asset names are compared with case, so "A" has no result although "a" has 25.
  EXPECT_FALSE(store_.get_latest_check_result("A"));
  EXPECT_TRUE(store_.get_check_history("c").empty());
}

TEST_F(CheckResultTest, MeasuresAndDetailsRoundTrip) {
  const std::string id = policy();
  const Json saved = *store_.save_check_result({{"policy_id", id},
                                                {"asset_fqn", "a"},
                                                {"score", 96},
                                                {"completeness", 93.8},
                                                {"details", {{"error", "boom"}}},
                                                {"status", "fail"}});
  EXPECT_DOUBLE_EQ(saved["completeness"].get<double>(), 93.8);
  EXPECT_EQ(saved["details"]["error"], "boom");
  // Changes the row behind the store's back, so the next read shows how decoding treats a text
  // that save_check_result was not given.
  file_.exec("UPDATE quality_check_results SET details = ''");
  EXPECT_EQ(store_.get_latest_check_result("a")->at("details"), Json::object());
}

TEST(PolicyMatchesTest, RulesApplyInOrderAndCompareExactly) {
  struct Case {
    Json policy;
    std::string fqn, type, domain;
    std::vector<std::string> tags;
    bool matches;
  };
  // The baseline that admits an asset; each later case changes one key of a copy, so a wrong
  // outcome points to one rule.
  const Json any = {{"target_type", "all"},
                    {"target_domain", ""},
                    {"target_tags", Json::array()},
                    {"target_fqn_prefix", ""}};
  auto with = [&](const char* key, Json value) {
    Json policy = any;
    policy[key] = std::move(value);
    return policy;
  };
  const std::vector<Case> cases = {
      {any, "db.s.t", "", "", {}, true},
      {with("target_type", "table"), "db.s.t", "table", "", {}, true},
      {with("target_type", "table"), "db.s.t", "", "", {}, false},
      {with("target_type", nullptr), "db.s.t", "table", "", {}, false},
      {with("target_domain", "sales"), "db.s.t", "", "", {}, false},
      {with("target_domain", "sales"), "db.s.t", "", "sales", {}, true},
      {with("target_fqn_prefix", "db.sa"), "db.sales.t", "", "", {}, true},
      {with("target_fqn_prefix", "db.sa"), "DB.sales.t", "", "", {}, false},
      {with("target_tags", {"pii", "gold"}), "x", "", "", {"gold"}, true},
      {with("target_tags", {"pii", "gold"}), "x", "", "", {}, false},
      {with("target_tags", "pii"), "x", "", "", {"pii"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(policy_matches(c.policy, c.fqn, c.type, c.domain, c.tags), c.matches)
        << c.policy.dump() << " " << c.fqn;
  }
}

// The draft would admit the asset by its default target and is left out for its status alone;
// "tables" is active but wants a table where the asset is a view.
TEST_F(CheckResultTest, OnlyActivePoliciesOfTheFirstPageAreFound) {
  policy({{"name", "draft"}, {"status", "draft"}});
  policy({{"name", "all"}});
  policy({{"name", "tables"}, {"target_type", "table"}});
  const std::vector<Json> found = store_.find_policies_for_asset("db.s.t", {.asset_type = "view"});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front()["name"], "all");
}

}  // namespace
}  // namespace ostrel::storage
