/*
 * Checks the policy half of the store: defaults, refused writes, listing, partial updates,
 * deletion and reopening. Each test drives PolicyStore on its own file and looks past it with
 * direct SQL where the stored text matters, since decoded records hide that form. Time comes from
 * a hand-moved clock, so the order by updated_at follows the order of the calls.
 */
#include "ostrel/storage/policy_store/policy_store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/storage/policy_store/collab_store_fixture.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::storage {
namespace {

// The members depend on their order: store_ is initialised from the path of file_ and from a
// reading function of clock_, so both must be declared before it.
class PolicyStoreTest : public ::testing::Test {
 protected:
  // Moving the clock a second before each insert gives later policies clearly later stamps, which
  // the listing order relies on.
  Json create(Json data) {
    clock_.advance_seconds(1);
    return *store_.create_policy(data);
  }
  static std::vector<std::string> names(const std::vector<Json>& rows) {
    std::vector<std::string> out;
    for (const Json& row : rows) out.push_back(row["name"]);
    return out;
  }

  testing::StoreFile file_;
  testing::SteppingClock clock_;
  PolicyStore store_{file_.path(), {.clock = clock_.clock()}};
};

TEST_F(PolicyStoreTest, EmptyDataTakesEveryDefaultInColumnOrder) {
  const Json policy = create(Json::object());
  std::vector<std::string> keys;
  for (const auto& [key, value] : policy.items()) keys.push_back(key);
  // The order is that of the table and not alphabetical, so this also requires Json to keep keys
  // in insertion order.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "description", "policy_type", "status",
                                            "target_type", "target_domain", "target_tags",
                                            "target_fqn_prefix", "rules", "schedule", "created_by",
                                            "created_at", "updated_at"}));
  // A UUID in text form has 32 hex digits and 4 hyphens.
  EXPECT_EQ(policy["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(policy["name"], "");
  EXPECT_EQ(policy["policy_type"], "quality");
  EXPECT_EQ(policy["status"], "active");
  EXPECT_EQ(policy["target_type"], "all");
  EXPECT_EQ(policy["target_tags"], Json::array());
  EXPECT_EQ(policy["rules"], Json::object());
  EXPECT_EQ(policy["schedule"], "manual");
  EXPECT_EQ(policy["created_by"], "");
  // The clock steps at every reading, so equality proves that both stamps came from one reading.
  EXPECT_EQ(policy["created_at"], policy["updated_at"]);
  EXPECT_EQ(file_.text("SELECT target_tags || rules FROM quality_policies"), "[]{}");
}

// The caller's id and created_at are ignored and the unknown key is dropped without an error.
TEST_F(PolicyStoreTest, StoreOwnsIdsAndStampsAndWritesJsonInPythonForm) {
  const Json policy = create({{"id", "mine"},
                              {"created_at", "x"},
                              {"target_tags", {"pii", "Café"}},
                              {"rules", {{"completeness", true}, {"freshness_hours", 24}}},
                              {"unknown", 1}});
  EXPECT_NE(policy["id"], "mine");
  EXPECT_NE(policy["created_at"], "x");
  EXPECT_EQ(file_.text("SELECT target_tags FROM quality_policies"), "[\"pii\", \"Caf\\u00e9\"]");
  EXPECT_EQ(file_.text("SELECT rules FROM quality_policies"),
            "{\"completeness\": true, \"freshness_hours\": 24}");
  EXPECT_EQ(policy["target_tags"], (Json{"pii", "Café"}));
}

TEST_F(PolicyStoreTest, RefusedWritesLeaveNothing) {
  // The first two break CHECK clauses and the null breaks NOT NULL; the list and the object are
  // containers in columns that hold plain values.
  const std::vector<Json> refused = {
      {{"policy_type", "security"}},
      {{"status", "archived"}},
      {{"name", nullptr}},
      {{"name", {"a", "list"}}},
      {{"description", {{"an", "object"}}}},
  };
  for (const Json& data : refused) {
    EXPECT_ANY_THROW(store_.create_policy(data)) << data.dump();
  }
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM quality_policies"), 0);
  // Pins the error type for a container, where the loop above accepts any exception.
  EXPECT_THROW(store_.create_policy({{"name", {1}}}), WrongType);
}

// The columns are TEXT, so the boolean is kept as 1 and the numbers as their digits, with no error
// for the type.
TEST_F(PolicyStoreTest, BooleansAndNumbersBindAsSqliteWouldStoreThem) {
  create({{"name", true}, {"description", 2.5}, {"schedule", 7}});
  EXPECT_EQ(file_.text("SELECT name || '|' || description || '|' || schedule "
                       "FROM quality_policies"),
            "1|2.5|7");
}

TEST_F(PolicyStoreTest, ListingFiltersExactlyAndPagesLatestUpdatedFirst) {
  create({{"name", "a"}, {"policy_type", "quality"}, {"status", "active"}});
  create({{"name", "b"}, {"policy_type", "governance"}, {"status", "active"}});
  create({{"name", "c"}, {"policy_type", "quality"}, {"status", "draft"}});
  const Json d = create({{"name", "d"}, {"policy_type", "quality"}, {"status", "active"}});
  clock_.advance_seconds(1);
  // An empty update changes no given column but renews updated_at, which moves "a" from last place
  // to first: a, d, c, b.
  store_.update_policy(file_.text("SELECT id FROM quality_policies WHERE name = 'a'"),
                       Json::object());

  EXPECT_EQ(names(store_.list_policies()), (std::vector<std::string>{"a", "d", "c", "b"}));
  EXPECT_EQ(names(store_.list_policies({.policy_type = "quality", .status = "active"})),
            (std::vector<std::string>{"a", "d"}));
  // Filters compare with case, so "Active" finds nothing.
  EXPECT_EQ(names(store_.list_policies({.status = "Active"})), std::vector<std::string>{});
  EXPECT_EQ(names(store_.list_policies({.skip = 1, .limit = 2})),
            (std::vector<std::string>{"d", "c"}));
  // Skipping three of a, d, c, b with no limit leaves only b.
  EXPECT_EQ(names(store_.list_policies({.skip = 3, .limit = -1})), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(store_.list_policies({.skip = 4}).empty());
  EXPECT_FALSE(store_.get_policy("missing"));
  EXPECT_EQ(store_.get_policy(d["id"].get<std::string>())->at("name"), "d");
}

TEST_F(PolicyStoreTest, UpdateReplacesOnlyTheGivenKeys) {
  const Json before =
      create({{"name", "n"}, {"target_tags", {"pii"}}, {"rules", {{"uniqueness", true}}}});
  const std::string id = before["id"];
  clock_.advance_seconds(1);

  // created_by is not among the updatable columns, so the value "x" is ignored and the loop below
  // finds the old one.
  const Json after = *store_.update_policy(id, {{"status", "inactive"}, {"created_by", "x"}});
  EXPECT_EQ(after["status"], "inactive");
  EXPECT_NE(after["updated_at"], before["updated_at"]);
  for (const char* kept : {"name", "target_tags", "rules", "created_by", "created_at"}) {
    EXPECT_EQ(after[kept], before[kept]) << kept;
  }

  // An explicit null is a value, not an absent key: it replaces the rules and reads back as null,
  // not as an empty object.
  const Json nulled = *store_.update_policy(id, {{"rules", nullptr}});
  EXPECT_TRUE(nulled["rules"].is_null());
  EXPECT_EQ(file_.text("SELECT rules FROM quality_policies"), "null");

  // The refused update is rolled back, so the name is still "n" afterwards.
  EXPECT_ANY_THROW(store_.update_policy(id, {{"name", nullptr}}));
  EXPECT_EQ(store_.get_policy(id)->at("name"), "n");
  // An unknown id gives an empty result and does not create a policy, as the count confirms.
  EXPECT_FALSE(store_.update_policy("missing", {{"name", "x"}}));
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM quality_policies"), 1);
}

TEST_F(PolicyStoreTest, EmptyStoredJsonReadsAsEmptyAndBadJsonFailsTheRead) {
  create({{"name", "p"}});
  // The store itself always writes JSON text to these columns, so such a row has to be made by
  // direct SQL.
  file_.exec("UPDATE quality_policies SET target_tags = NULL, rules = ''");
  const Json policy = store_.list_policies().front();
  EXPECT_EQ(policy["target_tags"], Json::array());
  EXPECT_EQ(policy["rules"], Json::object());
  file_.exec("UPDATE quality_policies SET rules = '{oops'");
  // The listing throws instead of skipping the damaged row.
  EXPECT_THROW(store_.list_policies(), InvalidValue);
}

// The result is never deleted by name; its absence shows that the connection had foreign keys on.
TEST_F(PolicyStoreTest, DeleteTakesTheResultsWithIt) {
  const std::string id = create({{"name", "p"}})["id"];
  store_.save_check_result({{"policy_id", id}, {"asset_fqn", "db.s.t"}});
  EXPECT_TRUE(store_.delete_policy(id));
  EXPECT_FALSE(store_.delete_policy(id));
  EXPECT_EQ(file_.count("SELECT COUNT(*) FROM quality_check_results"), 0);
}

TEST_F(PolicyStoreTest, ReopeningKeepsRowsAndAMissingFolderFails) {
  create({{"name", "p"}});
  PolicyStore again(file_.path());
  EXPECT_EQ(again.list_policies().size(), 1u);
  // SQLite creates a missing file but not a missing folder, so the constructor throws.
  EXPECT_ANY_THROW(PolicyStore(file_.path() + ".missing/ostrel.db"));
}

}  // namespace
}  // namespace ostrel::storage
