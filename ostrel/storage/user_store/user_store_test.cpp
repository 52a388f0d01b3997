/*
 * Checks how a store comes into being and how its rows are read back, on real files in temporary
 * directories. Construction creates the tables and, depending on the password setting and the
 * accounts already there, one administrator, so the setting is put in place before a store is
 * built and the rows are then counted over a separate connection. The last test writes column
 * texts past the store to see which of them a read accepts.
 */
#include "ostrel/storage/user_store/user_store.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/storage/user_store/user_store_fixture.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/password/password_hash.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {

using catalog::Permission;
using catalog::Role;
using catalog::User;
using catalog::UserStatus;
using ostrel::test_support::ScopedEnv;
using ostrel::test_support::TempDir;
using testing::db_path_in;
using testing::ManualClock;

// Sorting by name makes the result independent of the order in which the tables were created.
std::vector<std::string> table_names(const std::string& path) {
  SQLite::Database db(path);
  SQLite::Statement q(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  std::vector<std::string> names;
  while (q.executeStep()) names.push_back(q.getColumn(0).getString());
  return names;
}

std::int64_t count_rows(const std::string& path, const std::string& table) {
  SQLite::Database db(path);
  return db.execAndGet("SELECT COUNT(*) FROM " + table).getInt64();
}

// The only test that calls the accessor, whose store lives for the whole process.
TEST(GetUserStore, FreshDataDirectoryGetsTablesAndOneAdministrator) {
  TempDir dir;
  // Neither directory exists yet. Constructing a store does not create them, so the accessor's
  // path lookup has to. Both settings must be in place before the first call, because the store is
  // built only once.
  const auto data = dir.path() / "nested" / "data";
  ScopedEnv data_dir("OSTREL_DATA_DIR", data.c_str());
  ScopedEnv password(ADMIN_PASSWORD_SETTING, "first start secret");

  std::vector<UserStore*> seen(16, nullptr);
  std::vector<std::thread> threads;
  // Each thread writes its own element of a vector sized beforehand, so no lock is needed. The
  // index is captured by value because the loop goes on changing it.
  for (int i = 0; i < 16; ++i) threads.emplace_back([&, i] { seen[i] = &get_user_store(); });
  for (auto& t : threads) t.join();
  for (UserStore* store : seen) EXPECT_EQ(store, seen.front());

  const std::string path = (data / "ostrel.db").string();
  EXPECT_EQ(seen.front()->db_path(), path);
  EXPECT_EQ(table_names(path),
            (std::vector<std::string>{"audit_log", "token_epochs", "user_favorites", "users"}));
  // Sixteen concurrent first calls still give one row: a function-local static is initialised by
  // one thread while the others wait.
  ASSERT_EQ(count_rows(path, "users"), 1);
  const auto admin = seen.front()->get_user_by_username("admin");
  ASSERT_TRUE(admin.has_value());
  EXPECT_EQ(admin->role, Role::ADMIN);
  EXPECT_EQ(admin->status, UserStatus::ACTIVE);
  EXPECT_EQ(admin->version, 1);
  EXPECT_EQ(admin->id.size(), 36u);
  EXPECT_EQ(admin->email, ADMIN_PLACEHOLDER_EMAIL);
  EXPECT_EQ(admin->created_at, admin->updated_at);
  EXPECT_FALSE(admin->last_login_at.has_value());
  EXPECT_TRUE(admin->custom_permissions.empty());
  ASSERT_TRUE(admin->hashed_password.has_value());
  EXPECT_TRUE(password::verify_password("first start secret", *admin->hashed_password));
}

TEST(InitialAdministrator, OnlyFromASetNonEmptyPassword) {
  TempDir dir;
  const std::string path = db_path_in(dir);
  // An unset and an empty password are treated alike: the tables are made, but no account.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    ScopedEnv password(ADMIN_PASSWORD_SETTING, value);
    UserStore store(path);
    EXPECT_EQ(table_names(path).size(), 4u);
    EXPECT_EQ(count_rows(path, "users"), 0);
  }
  ScopedEnv password(ADMIN_PASSWORD_SETTING, "later");
  // The first construction adds the administrator that the earlier starts left out, and the second
  // finds the name taken and adds nothing. The braces matter: with parentheses the line would
  // declare a variable called path.
  UserStore{path};
  UserStore{path};
  EXPECT_EQ(count_rows(path, "users"), 1);
}

TEST(InitialAdministrator, NameIsMatchedExactly) {
  TempDir dir;
  const std::string path = db_path_in(dir);
  {
    ScopedEnv no_password(ADMIN_PASSWORD_SETTING, nullptr);
    // "Admin" differs from "admin" in both the lookup and the unique constraint, and its address
    // is not the placeholder, so the next start still adds an administrator.
    UserStore(path).create_user("u1", "Admin", "a@example.com", "h", Role::VIEWER);
  }
  ScopedEnv password(ADMIN_PASSWORD_SETTING, "pw");
  UserStore store(path);
  EXPECT_TRUE(store.get_user_by_username("admin").has_value());
  EXPECT_EQ(count_rows(path, "users"), 2);
}

TEST(InitialAdministrator, RenamedAdministratorStillHoldingThePlaceholderStartsCleanly) {
  TempDir dir;
  const std::string path = db_path_in(dir);
  ScopedEnv password(ADMIN_PASSWORD_SETTING, "pw");
  std::string admin_id;
  {
    UserStore store(path);
    admin_id = store.get_user_by_username("admin")->id;
    store.update_user(admin_id, {.username = "root"});
  }
  // The lookup by name now finds nobody, but the placeholder address is still held, and that alone
  // keeps init_db from inserting.
  UserStore again(path);  // used to fail on the unique address
  EXPECT_EQ(count_rows(path, "users"), 1);
  EXPECT_FALSE(again.get_user_by_username("admin").has_value());

  // Once the address changes too, a new administrator is made.
  again.update_user(admin_id, {.email = "root@example.com"});
  UserStore third(path);
  EXPECT_TRUE(third.get_user_by_username("admin").has_value());
  EXPECT_EQ(count_rows(path, "users"), 2);
}

TEST(UserStoreConstruction, MissingDirectoryFails) {
  TempDir dir;
  // SQLite creates a missing file but not a missing directory.
  EXPECT_THROW(UserStore((dir.path() / "absent" / "ostrel.db").string()), SQLite::Exception);
}

// Stored texts that a read must turn into members, or refuse.
TEST(RowToUser, ConvertsStoredTextsByValue) {
  TempDir dir;
  ScopedEnv no_password(ADMIN_PASSWORD_SETTING, nullptr);
  const std::string path = db_path_in(dir);
  UserStore store(path);
  store.create_user("u", "user", "u@example.com", "h", Role::EDITOR);
  struct Case {
    const char* column;
    const char* stored;  // null stores SQL NULL
    bool reads;
  };
  const Case cases[] = {
      {"custom_permissions", nullptr, true},
      {"custom_permissions", "", true},
      {"custom_permissions", "[]", true},
      {"custom_permissions", "[\"asset:read\"]", true},
      {"custom_permissions", "[\"asset:fly\"]", false},
      {"custom_permissions", "{", false},
      {"role", "ADMIN", false},
      {"status", "disabled", true},
      {"last_login_at", nullptr, true},
      {"last_login_at", "", true},
      {"last_login_at", "2026-02-03T04:05:06.000007+00:00", true},
      {"created_at", "not a time", false},
  };
  // Each round changes one column, reads the user through the store and then puts back what could
  // spoil the next round.
  for (const Case& c : cases) {
    {
      // SQLiteCpp opens a database read-only unless told otherwise, so the flag is needed for the
      // update. The inner block closes this connection before the store opens its own.
      SQLite::Database db(path, SQLite::OPEN_READWRITE);
      SQLite::Statement update(db, std::string("UPDATE users SET ") + c.column + " = ?");
      bind_optional(update, 1, c.stored ? std::optional<std::string>(c.stored) : std::nullopt);
      update.exec();
    }
    if (c.reads) {
      EXPECT_NO_THROW(store.get_user("u")) << c.column << "=" << (c.stored ? c.stored : "NULL");
    } else {
      // The text is printed without a check for null, which holds only while every NULL case is
      // one that reads.
      EXPECT_ANY_THROW(store.get_user("u")) << c.column << "=" << c.stored;
    }
    SQLite::Database db(path, SQLite::OPEN_READWRITE);
    // Only the columns given an unreadable text need resetting, or every later read would fail.
    // The values tried in status and last_login_at are all readable, so they may stay.
    db.exec(
        "UPDATE users SET custom_permissions = '[]', role = 'editor', "
        "created_at = '2026-01-01T00:00:00+00:00'");
  }
  SQLite::Database db(path, SQLite::OPEN_READWRITE);
  db.exec(
      "UPDATE users SET custom_permissions = '[\"asset:delete\"]', "
      "last_login_at = '2026-02-03T04:05:06.000007+00:00'");
  const User user = *store.get_user("u");
  EXPECT_EQ(user.custom_permissions, std::vector<Permission>{Permission::ASSET_DELETE});
  // The seven microseconds come back unchanged, so the time passes through the read at full
  // precision.
  EXPECT_EQ(timeutil::isoformat(*user.last_login_at), "2026-02-03T04:05:06.000007+00:00");
}

}  // namespace
}  // namespace ostrel::storage
