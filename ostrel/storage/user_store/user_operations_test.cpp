/*
 * Exercises the store's account, audit and favourite operations against a real SQLite file, with a
 * fresh directory and store for each test. Calls go through the store, while a second connection
 * reads raw column text where the stored form matters. Time comes from a manual clock, so an order
 * by creation time is fixed by the test and not by the machine. The administrator password is
 * cleared before the store is built, so each test starts with no accounts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/storage/user_store/user_store_fixture.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {

using catalog::Permission;
using catalog::Role;
using catalog::User;
using catalog::UserStatus;
using ostrel::test_support::ScopedEnv;
using ostrel::test_support::TempDir;

class UserOperationsTest : public ::testing::Test {
 protected:
  // Reads one column over a separate connection, so a test sees the text as written and not what
  // row_to_user makes of it. The column name is pasted into the SQL, since an identifier cannot be
  // bound; the id is bound. A missing row and SQL NULL give different markers, which also keeps
  // NULL apart from an empty text.
  std::string stored(const std::string& column, const std::string& id) {
    SQLite::Database db(path_);
    SQLite::Statement q(db, "SELECT " + column + " FROM users WHERE id = ?");
    q.bind(1, id);
    if (!q.executeStep()) return "<no row>";
    return q.getColumn(0).isNull() ? "<null>" : q.getColumn(0).getString();
  }
  std::vector<std::string> names(const std::vector<User>& users) {
    std::vector<std::string> out;
    for (const User& u : users) out.push_back(u.username);
    return out;
  }

  // Members are built in this order: the password is cleared before the store's constructor looks
  // for it, and the directory, path and clock exist before store_ uses them. Destruction runs in
  // reverse, so the store goes before its directory.
  ScopedEnv no_password_{ADMIN_PASSWORD_SETTING, nullptr};
  TempDir dir_;
  std::string path_ = testing::db_path_in(dir_);
  testing::ManualClock clock_;
  UserStore store_{path_, {.clock = clock_.clock()}};
};

TEST_F(UserOperationsTest, NewUserReadsBackWithItsDefaults) {
  const User user = *store_.create_user("u1", "ann", "ann@example.com", "h", Role::EDITOR);
  EXPECT_EQ(user.role, Role::EDITOR);
  EXPECT_EQ(user.status, UserStatus::ACTIVE);
  EXPECT_EQ(user.version, 1);
  // The clock moves one microsecond at every reading, so equal times show that a single reading
  // fills both columns.
  EXPECT_EQ(user.created_at, user.updated_at);
  EXPECT_EQ(user.hashed_password, "h");
  EXPECT_FALSE(user.avatar_url || user.last_login_at);
  EXPECT_EQ(stored("custom_permissions", "u1"), "[]");
  EXPECT_EQ(stored("role", "u1"), "editor");
}

TEST_F(UserOperationsTest, UpdateWritesOnlyWhatIsGivenAndAlwaysRaisesTheVersion) {
  const User before = *store_.create_user("u1", "ann", "ann@example.com", "h", Role::VIEWER);
  const User bare = *store_.update_user("u1");
  EXPECT_EQ(bare.version, 2);
  EXPECT_GT(bare.updated_at, before.updated_at);
  EXPECT_EQ(bare.username, "ann");
  EXPECT_EQ(bare.created_at, before.created_at);

  // A field that is given is written even when empty, so avatar_url becomes an empty text and not
  // NULL. The permission list is stored as passed, with the repeated entry kept twice.
  const User changed =
      *store_.update_user("u1", {.status = UserStatus::DISABLED,
                                 .avatar_url = "",
                                 .custom_permissions = std::vector<Permission>{
                                     Permission::TASK_DELETE, Permission::TASK_DELETE}});
  EXPECT_EQ(changed.version, 3);
  EXPECT_EQ(changed.status, UserStatus::DISABLED);
  EXPECT_EQ(stored("avatar_url", "u1"), "");
  EXPECT_EQ(stored("custom_permissions", "u1"), R"(["task:delete", "task:delete"])");
  store_.update_user("u1", {.custom_permissions = std::vector<Permission>{}});
  EXPECT_EQ(stored("custom_permissions", "u1"), "[]");
  store_.update_user("u1", {.role = Role::ADMIN});
  EXPECT_EQ(stored("custom_permissions", "u1"), "[]");
  EXPECT_EQ(stored("role", "u1"), "admin");
}

TEST_F(UserOperationsTest, MissingRowsAreResultsNotErrors) {
  EXPECT_FALSE(store_.update_user("nobody", {.username = "x"}).has_value());
  EXPECT_FALSE(store_.update_last_login("nobody").has_value());
  EXPECT_FALSE(store_.get_user("nobody").has_value());
  EXPECT_FALSE(store_.delete_user("nobody"));
  EXPECT_EQ(stored("id", "nobody"), "<no row>");
}

TEST_F(UserOperationsTest, DuplicateNameFailsAndLeavesBothRowsUnchanged) {
  store_.create_user("u1", "ann", "ann@example.com", "h", Role::VIEWER);
  store_.create_user("u2", "bob", "bob@example.com", "h", Role::VIEWER);
  EXPECT_THROW(store_.update_user("u2", {.username = "ann"}), SQLite::Exception);
  // The id and the name are new here, so only the address can collide.
  EXPECT_THROW(store_.create_user("u3", "x", "ann@example.com", "h", Role::VIEWER),
               SQLite::Exception);
  // A version still at 1 shows that the refused update did not raise it on the way.
  EXPECT_EQ(store_.get_user("u2")->version, 1);
  EXPECT_EQ(store_.get_user("u2")->username, "bob");
  EXPECT_EQ(store_.get_user("u1")->version, 1);
}

TEST_F(UserOperationsTest, LoginStampsBothTimesAndKeepsTheVersion) {
  store_.create_user("u1", "ann", "ann@example.com", "h", Role::VIEWER);
  const User user = *store_.update_last_login("u1");
  // The comparison also proves that last_login_at is set, because an empty optional never equals a
  // value.
  EXPECT_EQ(user.last_login_at, user.updated_at);
  EXPECT_EQ(user.version, 1);
}

// The favourites and audit tables declare foreign keys to users(id), but the store's connections
// do not enforce them, so rows that name a deleted user stay and can still be read.
TEST_F(UserOperationsTest, DeleteKeepsFavouritesAndAuditEntries) {
  store_.create_user("u1", "ann", "ann@example.com", "h", Role::VIEWER);
  store_.add_favorite("u1", "db.s.t");
  store_.create_audit_log({.log_id = "l1", .user_id = "u1", .action = "login"});
  EXPECT_TRUE(store_.delete_user("u1"));
  EXPECT_FALSE(store_.delete_user("u1"));
  EXPECT_EQ(store_.get_favorites("u1"), std::vector<std::string>{"db.s.t"});
  SQLite::Database db(path_);
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM audit_log").getInt(), 1);
}

TEST_F(UserOperationsTest, LookupsAreExactAndListingSearchesAnywhere) {
  store_.create_user("u1", "admin", "root@example.com", "h", Role::ADMIN);
  // The gaps between creations fix the listing order: newest first gives carol, bob, admin.
  clock_.advance_seconds(1);
  store_.create_user("u2", "bob", "bob@corp.example", "h", Role::VIEWER);
  clock_.advance_seconds(1);
  store_.create_user("u3", "carol", "c@x.example", "h", Role::VIEWER);
  EXPECT_FALSE(store_.get_user_by_username("Admin").has_value());
  EXPECT_EQ(store_.get_user_by_email("bob@corp.example")->id, "u2");

  auto listed = [&](UserQuery query) { return names(store_.list_users(query)); };
  auto searching = [](const char* text) {
    UserQuery query;
    query.search = text;
    return query;
  };
  const std::vector<std::string> all{"carol", "bob", "admin"};
  EXPECT_EQ(listed({}), all);
  EXPECT_EQ(listed(searching("ADM")), std::vector<std::string>{"admin"});
  EXPECT_EQ(listed(searching("")), all);
  // No name or address here contains an underscore, yet every row matches: the character acts as
  // the one-character wildcard of SQL LIKE, not as itself.
  EXPECT_EQ(listed(searching("_")), all);
  EXPECT_EQ(listed(searching("corp")), std::vector<std::string>{"bob"});
  EXPECT_EQ(listed({.role = Role::VIEWER}), (std::vector<std::string>{"carol", "bob"}));
  EXPECT_TRUE(listed({.status = UserStatus::DISABLED}).empty());
  // Skip and limit apply to the newest-first order: skipping 1 drops carol, and a limit of 1 then
  // leaves bob. A skip past the end gives an empty list.
  EXPECT_EQ(listed({.skip = 1, .limit = 1}), std::vector<std::string>{"bob"});
  EXPECT_TRUE(listed({.skip = 5}).empty());
  EXPECT_EQ(listed({.skip = 1, .limit = -1}), (std::vector<std::string>{"bob", "admin"}));
}

TEST_F(UserOperationsTest, AuditDetailsAreJsonObjectText) {
  // Absent details and an empty object are both stored as {}. The user ids are not checked against
  // the users table, so an unknown one or none at all is accepted.
  store_.create_audit_log({.log_id = "l1", .user_id = std::nullopt, .action = "a"});
  store_.create_audit_log(
      {.log_id = "l2", .user_id = "ghost", .action = "a", .details = Json::object()});
  store_.create_audit_log({.log_id = "l3",
                           .user_id = "u",
                           .action = "a",
                           .details = Json{{"b", 1}, {"a", "x"}},
                           .ip_address = "10.0.0.1"});
  // The log id is the primary key. The rows read below show that the refused entry left the first
  // l1 as it was.
  EXPECT_THROW(store_.create_audit_log({.log_id = "l1", .user_id = "u", .action = "again"}),
               SQLite::Exception);
  SQLite::Database db(path_);
  SQLite::Statement q(db, "SELECT id, user_id, action, details FROM audit_log ORDER BY id");
  std::vector<std::string> rows;
  while (q.executeStep()) {
    rows.push_back(q.getColumn(0).getString() + "|" +
                   (q.getColumn(1).isNull() ? "<null>" : q.getColumn(1).getString()) + "|" +
                   q.getColumn(2).getString() + "|" + q.getColumn(3).getString());
  }
  // In the third row "b" stays ahead of "a": keys keep the order in which they were given.
  EXPECT_EQ(rows, (std::vector<std::string>{"l1|<null>|a|{}", "l2|ghost|a|{}",
                                            R"(l3|u|a|{"b": 1, "a": "x"})"}));
}

TEST_F(UserOperationsTest, FavouritesNewestFirstOncePerExactName) {
  // Adding "A" a second time neither duplicates it nor makes it newer, so it stays last in the
  // listing. "a" is a separate favourite, because names are compared with case.
  for (const char* fqn : {"A", "B", "C", "A", "a"}) {
    store_.add_favorite("u1", fqn);
    clock_.advance_seconds(1);
  }
  store_.add_favorite("u2", "B");
  EXPECT_EQ(store_.get_favorites("u1"), (std::vector<std::string>{"a", "C", "B", "A"}));
  store_.remove_favorite("u1", "B");
  // Removing a favourite that is not there does nothing and raises no error.
  store_.remove_favorite("u1", "absent");
  EXPECT_EQ(store_.get_favorites("u1"), (std::vector<std::string>{"a", "C", "A"}));
  EXPECT_EQ(store_.get_favorites("u2"), std::vector<std::string>{"B"});
  EXPECT_TRUE(store_.get_favorites("nobody").empty());
}

}  // namespace
}  // namespace ostrel::storage
