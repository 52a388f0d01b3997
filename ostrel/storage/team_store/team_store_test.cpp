/*
 * Drives TeamStore through its public methods against a real SQLite file in a temporary directory.
 * Where the methods do not show enough, the tests open a second connection to the same file and
 * look at the rows directly. A hand-moved clock supplies the timestamps, so orderings by time are
 * predictable. The last test covers the store shared by the whole process.
 */
#include "ostrel/storage/team_store/team_store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ostrel/storage/user_store/user_store_fixture.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {

using ostrel::test_support::ScopedEnv;
using ostrel::test_support::TempDir;

class TeamStoreTest : public ::testing::Test {
 protected:
  // Reads through a separate connection, so it sees only what the store has committed.
  std::int64_t count(const std::string& sql) {
    SQLite::Database db(path_);
    return db.execAndGet(sql).getInt64();
  }
  // Moves the clock on after creating, so teams made one after another have different creation
  // times and newest-first listings have one right answer.
  std::string team_id(const char* name, const char* owner = "owner-1") {
    const Json team = *store_.create_team({.name = name, .description = "", .owner_id = owner});
    clock_.advance_seconds(1);
    return team["id"];
  }
  static std::vector<std::string> field(const std::vector<Json>& rows, const char* key) {
    std::vector<std::string> out;
    for (const Json& row : rows) out.push_back(row[key]);
    return out;
  }

  // The order of these members matters: path_ is built from dir_, and store_ from path_ and
  // clock_. Destruction runs in reverse, so the store goes before its directory.
  TempDir dir_;
  std::string path_ = testing::db_path_in(dir_);
  testing::ManualClock clock_;
  TeamStore store_{path_, {.clock = clock_.clock()}};
};

TEST_F(TeamStoreTest, NewTeamHasItsOwnerAndTheDefaults) {
  const Json team = *store_.create_team({.name = "Data", .description = "d", .owner_id = "u1"});
  std::vector<std::string> keys;
  for (const auto& [key, value] : team.items()) keys.push_back(key);
  // The comparison is ordered, so it passes only while Json keeps insertion order and _row_to_team
  // fills the keys in this sequence.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"id", "name", "description", "icon", "color", "ownerId",
                                      "memberCount", "assetCount", "createdAt", "updatedAt"}));
  EXPECT_EQ(team["memberCount"], 1);
  EXPECT_EQ(team["assetCount"], 0);
  EXPECT_EQ(team["icon"], "\U0001F465");
  EXPECT_EQ(team["color"], "#3b82f6");
  EXPECT_EQ(team["createdAt"], team["updatedAt"]);
  // The text form of a UUID has 32 hex digits and 4 hyphens.
  EXPECT_EQ(team["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(store_.get_member_role(team["id"].get<std::string>(), "u1"), "owner");
  SQLite::Database db(path_);
  // Write-ahead mode is recorded in the database file, so a plain connection reports it without
  // setting it.
  EXPECT_EQ(db.execAndGet("PRAGMA journal_mode").getString(), "wal");
}

TEST_F(TeamStoreTest, FailedCreationLeavesNeitherRow) {
  {
    // SQLiteCpp opens read-only by default, and creating a trigger needs write access. The block
    // closes this connection before the store is used.
    SQLite::Database db(path_, SQLite::OPEN_READWRITE);
    // The trigger refuses the owner's row, which create_team inserts second, so the team row
    // already inserted has to be rolled back.
    db.exec(
        "CREATE TRIGGER refuse_owner BEFORE INSERT ON team_members "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  EXPECT_THROW(store_.create_team({.name = "x", .description = "", .owner_id = "u"}),
               SQLite::Exception);
  EXPECT_EQ(count("SELECT COUNT(*) FROM teams"), 0);
}

TEST_F(TeamStoreTest, UpdateWritesGivenFieldsOnly) {
  const std::string id = team_id("Data");
  const Json before = *store_.get_team(id);
  // With no field given nothing is written, so updatedAt stays the same although the clock has
  // moved on a second since creation.
  EXPECT_EQ(*store_.update_team(id), before);
  // An empty text is a given value and is written, unlike an absent one.
  const Json after = *store_.update_team(id, {.description = ""});
  EXPECT_NE(after["updatedAt"], before["updatedAt"]);
  EXPECT_EQ(after["name"], "Data");
  EXPECT_EQ(store_.update_team(id, {.name = "Renamed"})->at("name"), "Renamed");
  // The update matches no row, which is no error in SQL; the read-back then finds nothing.
  EXPECT_FALSE(store_.update_team("nope", {.name = "x"}).has_value());
  EXPECT_FALSE(store_.update_team("nope").has_value());
  EXPECT_FALSE(store_.get_team("nope").has_value());
}

TEST_F(TeamStoreTest, ListingSearchesCountsAndPages) {
  const std::string a = team_id("abc");
  const std::string b = team_id("Other");
  store_.update_team(b, {.description = "ABC inside"});
  const std::string empty = team_id("Empty");
  // Removing the only member leaves a team with a count of 0 that is still listed.
  store_.remove_member(empty, "owner-1");
  store_.add_member(a, "u2");
  store_.assign_assets(a, {"x", "y", "z"}, "u2");

  EXPECT_EQ(field(store_.list_teams(), "name"),
            (std::vector<std::string>{"Empty", "Other", "abc"}));
  // The search text goes into a LIKE pattern as it is, so "_" stands for any one character:
  // "%a_c%" finds "abc" by name and "ABC inside" by description.
  EXPECT_EQ(field(store_.list_teams({.search = "a_c"}), "name"),
            (std::vector<std::string>{"Other", "abc"}));
  EXPECT_EQ(field(store_.list_teams({.skip = 1, .limit = 1}), "name"),
            std::vector<std::string>{"Other"});
  EXPECT_TRUE(store_.list_teams({.skip = 3}).empty());
  // Three teams less one skipped, with no limit, leaves two.
  EXPECT_EQ(store_.list_teams({.skip = 1, .limit = -1}).size(), 2u);
  const Json first = *store_.get_team(a);
  // Two members and three assets; joining both tables at once would have counted 2 x 3 = 6 for
  // each.
  EXPECT_EQ(first["memberCount"], 2);
  EXPECT_EQ(first["assetCount"], 3);
  EXPECT_EQ(store_.get_team(empty)->at("memberCount"), 0);
}

TEST_F(TeamStoreTest, DeletingATeamRemovesItsMembersAndAssets) {
  const std::string a = team_id("a");
  const std::string b = team_id("b");
  store_.add_member(a, "u2");
  store_.add_member(b, "u2", "admin");
  store_.assign_assets(a, {"x"}, "u2");
  EXPECT_EQ(field(store_.get_teams_for_user("u2"), "name"), (std::vector<std::string>{"b", "a"}));
  // The count covers the whole team, owner-1 and u2, and not just the membership that matched the
  // user.
  EXPECT_EQ(store_.get_teams_for_user("u2")[0]["memberCount"], 2);
  EXPECT_TRUE(store_.delete_team(a));
  EXPECT_FALSE(store_.delete_team(a));
  EXPECT_EQ(count("SELECT COUNT(*) FROM team_members WHERE team_id = '" + a + "'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM team_assets"), 0);
  EXPECT_EQ(field(store_.get_teams_for_user("u2"), "name"), std::vector<std::string>{"b"});
  EXPECT_TRUE(store_.get_teams_for_user("nobody").empty());
}

TEST_F(TeamStoreTest, MembersRankOwnersThenAdminsThenByJoining) {
  const std::string id = team_id("t", "o");
  // "O2" gets the role "Owner" with a capital. Roles are compared exactly, so it ranks with the
  // plain members, by joining time between m1 and m0.
  for (const char* user : {"m1", "a1", "O2", "m0"}) {
    clock_.advance_seconds(1);
    store_.add_member(id, user, user[0] == 'a' ? "admin" : user[0] == 'O' ? "Owner" : "member");
  }
  EXPECT_EQ(field(store_.list_members(id), "userId"),
            (std::vector<std::string>{"o", "a1", "m1", "O2", "m0"}));
  EXPECT_TRUE(store_.list_members("nope").empty());

  // Adding again replaces: the owner becomes a plain member with a new joining time.
  const std::string joined = store_.get_member(id, "o")->at("joinedAt");
  clock_.advance_seconds(1);
  const Json again = *store_.add_member(id, "o");
  EXPECT_EQ(again["role"], "member");
  EXPECT_NE(again["joinedAt"], joined);
  EXPECT_EQ(store_.list_members(id).size(), 5u);

  EXPECT_EQ(store_.update_member_role(id, "m0", "admin")->at("role"), "admin");
  EXPECT_FALSE(store_.update_member_role(id, "stranger", "admin").has_value());
  EXPECT_FALSE(store_.get_member(id, "stranger").has_value());
  EXPECT_FALSE(store_.get_member_role(id, "stranger").has_value());
  EXPECT_FALSE(store_.is_member(id, "stranger"));
  EXPECT_TRUE(store_.remove_member(id, "m0"));
  EXPECT_FALSE(store_.remove_member(id, "m0"));
  // The foreign key to teams refuses a member of a team that does not exist.
  EXPECT_THROW(store_.add_member("no-such-team", "u"), SQLite::Exception);
  EXPECT_EQ(count("SELECT COUNT(*) FROM team_members WHERE team_id = 'no-such-team'"), 0);
}

TEST_F(TeamStoreTest, AssetsCountOnlyNewAssignments) {
  const std::string id = team_id("t");
  // The second "db.x" in the same list is already assigned by then, so only one counts as new.
  EXPECT_EQ(store_.assign_assets(id, {"db.x", "db.x"}, "u1"), 1);
  clock_.advance_seconds(1);
  // Only "db.y" is new; "db.x" keeps its first added_by and added_at, which the order and the "u1"
  // below confirm.
  EXPECT_EQ(store_.assign_assets(id, {"db.x", "db.y"}, "u2"), 1);
  EXPECT_EQ(store_.assign_assets(id, {}, "u2"), 0);
  EXPECT_EQ(store_.list_team_assets(id), (std::vector<std::string>{"db.y", "db.x"}));
  SQLite::Database db(path_);
  EXPECT_EQ(db.execAndGet("SELECT added_by FROM team_assets WHERE asset_fqn = 'db.x'").getString(),
            "u1");
  EXPECT_TRUE(store_.is_team_asset(id, "db.x"));
  EXPECT_FALSE(store_.is_team_asset(id, "DB.X"));
  EXPECT_EQ(store_.unassign_assets(id, {}), 0);
  // The repeated and the absent name remove nothing, so the count is 1 and "db.y" is left.
  EXPECT_EQ(store_.unassign_assets(id, {"db.x", "db.x", "absent"}), 1);
  EXPECT_EQ(store_.get_team_asset_count(id), 1);
  EXPECT_EQ(store_.get_team_asset_count("nope"), 0);
  EXPECT_THROW(store_.assign_assets("nope", {"a", "b"}, "u"), SQLite::Exception);
  EXPECT_EQ(count("SELECT COUNT(*) FROM team_assets WHERE team_id = 'nope'"), 0);
}

TEST(GetTeamStore, OneStoreOnTheDataFile) {
  TempDir dir;
  // Set before the first get_team_store() call, because the static store fixes its path when it is
  // built.
  ScopedEnv data_dir("OSTREL_DATA_DIR", dir.path().c_str());
  // Each thread writes its own slot, so the vector needs no lock.
  std::vector<TeamStore*> seen(16, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < 16; ++i) threads.emplace_back([&, i] { seen[i] = &get_team_store(); });
  for (auto& t : threads) t.join();
  for (TeamStore* store : seen) EXPECT_EQ(store, seen.front());
  EXPECT_EQ(seen.front()->db_path(), (dir.path() / "ostrel.db").string());
}

}  // namespace
}  // namespace ostrel::storage
