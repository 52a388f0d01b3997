/*
 * Exercises the account operations against a real store and database file set up by the shared
 * auth test environment. Each test creates its own accounts through add, changes or logs in to
 * them through the public functions, and checks both the returned record and what a later read
 * gives. Because the store outlives each test, the fixture puts a run number into names, and audit
 * entries are told apart by an action made the same way. The audit test reads the table directly
 * with SQL.
 */
#include "ostrel/server/auth/core/user_accounts.hpp"

#include <SQLiteCpp/SQLiteCpp.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/server/auth/core/auth_test_env.hpp"
#include "ostrel/util/password/password_hash.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::server::auth::core {
namespace {

using catalog::Permission;
using catalog::Role;
using catalog::UserStatus;

// The accounts stay in the program's one store, so names are made unique per test run.
class UserAccounts : public ::testing::Test {
 protected:
  // The environment is asked for first, so the store is ready before a test touches it. The static
  // counter outlives the fixture objects, which are built anew for each test: the first run gives
  // "dora-1", the second would give "dora-2".
  void SetUp() override {
    testing::auth_test_environment();
    static int runs = 0;
    run_ = std::to_string(++runs);
  }

  std::string named(const std::string& name) const { return name + "-" + run_; }

  // The password uses the bare name, not the numbered one: add("gina") is logged in with
  // "secret-gina". The result is dereferenced unchecked, so a test must pass a name not yet taken
  // in its run.
  models::UserInDB add(const std::string& name, std::optional<std::string> id = {}) const {
    const std::string username = named(name);
    return *create_user({{username, username + "@example.com"}, "secret-" + name, Role::EDITOR},
                        std::move(id));
  }

  std::string run_;

  struct AuditRow {
    std::optional<std::string> id, ip_address, user_agent;
  };
  // Opens its own connection to the database file, so it sees only what log_audit_event has
  // already committed.
  static std::vector<AuditRow> audit_rows(const std::string& action) {
    SQLite::Database db((testing::auth_test_environment().data.path() / "ostrel.db").string());
    SQLite::Statement query(db,
                            "SELECT id, ip_address, user_agent FROM audit_log WHERE action = ?");
    query.bind(1, action);
    std::vector<AuditRow> out;
    const auto text = [](const SQLite::Column& c) {
      // Keeps SQL NULL apart from an empty text, which the checks for a missing address or agent
      // depend on.
      return c.isNull() ? std::nullopt : std::optional(c.getString());
    };
    while (query.executeStep()) {
      out.push_back({text(query.getColumn(0)), text(query.getColumn(1)), text(query.getColumn(2))});
    }
    return out;
  }
};

TEST_F(UserAccounts, CreatedWithAHashedPasswordAndANewIdWhenNoneIsGiven) {
  // The empty id must count as none and be replaced by a random version 4 UUID, whose third group
  // starts with 4 and fourth with 8, 9, a or b.
  const models::UserInDB made = add("dora", "");
  EXPECT_TRUE(Regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")
                  .fullmatch(made.id));
  EXPECT_EQ(made.status, UserStatus::ACTIVE);
  EXPECT_EQ(made.version, 1);
  EXPECT_FALSE(made.last_login_at);
  ASSERT_TRUE(made.hashed_password);
  EXPECT_NE(*made.hashed_password, "secret-dora");
  EXPECT_TRUE(password::verify_password("secret-dora", *made.hashed_password));
  EXPECT_EQ(add("ella", named("fixed-id")).id, named("fixed-id"));
  EXPECT_EQ(get_user_by_email(named("ella") + "@example.com")->id, named("fixed-id"));
}

TEST_F(UserAccounts, UpdatesApplyExactlyTheGivenFields) {
  const models::UserInDB made = add("fred");
  update_user(made.id, {.custom_permissions = {{Permission::TASK_DELETE}}});
  const models::UserInDB after = *update_user(made.id, {.password = "new-password"});
  // A new account has version 1 and each update adds one, so the two updates give 3.
  EXPECT_EQ(after.version, made.version + 2);
  EXPECT_TRUE(password::verify_password("new-password", *after.hashed_password));
  EXPECT_EQ(after.username, named("fred"));
  EXPECT_EQ(after.role, Role::EDITOR);
  EXPECT_EQ(after.custom_permissions, std::vector<Permission>{Permission::TASK_DELETE});
  // An empty list is a given value and clears the permissions, unlike a list left out.
  EXPECT_TRUE(update_user(made.id, {.custom_permissions = std::vector<Permission>{}})
                  ->custom_permissions.empty());
  // The fourth update names no field and still raises the version, from 4 to 5.
  EXPECT_EQ(update_user(made.id, {})->version, made.version + 4);
  EXPECT_FALSE(update_user("no-such-id", {.username = "ghost"}));
  EXPECT_FALSE(delete_user("no-such-id"));
}

TEST_F(UserAccounts, LoginsStampOnlyActiveAccounts) {
  const models::UserInDB made = add("gina");
  EXPECT_FALSE(authenticate_user(named("gina"), "wrong-password"));
  EXPECT_FALSE(get_user(made.id)->last_login_at);
  EXPECT_FALSE(authenticate_user(named("nobody"), "secret-gina"));
  const auto active = authenticate_user(named("gina"), "secret-gina");
  ASSERT_TRUE(active);
  EXPECT_TRUE(active->last_login_at);

  const models::UserInDB held = add("hank");
  update_user(held.id, {.status = UserStatus::DISABLED});
  const auto disabled = authenticate_user(named("hank"), "secret-hank");
  ASSERT_TRUE(disabled);
  EXPECT_EQ(disabled->status, UserStatus::DISABLED);
  EXPECT_FALSE(disabled->last_login_at);
  // Read back from the store, since the returned record alone would not show a stamp written
  // behind it.
  EXPECT_FALSE(get_user(held.id)->last_login_at);
}

TEST_F(UserAccounts, ListsNewestFirstWithFilters) {
  add("ivan");
  add("judy");
  const std::vector<models::UserInDB> found = list_users({.search = named("judy")});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].username, named("judy"));
  // Both accounts added above are editors, so a limit of 2 is always filled, whatever other tests
  // left in the store.
  const std::vector<models::UserInDB> editors = list_users({.role = Role::EDITOR, .limit = 2});
  EXPECT_EQ(editors.size(), 2u);
  // Equal times are allowed, as two accounts can be created within one clock tick.
  EXPECT_GE(editors[0].created_at, editors[1].created_at);
}

TEST_F(UserAccounts, AuditEventsTakeAddressAndAgentFromTheRequest) {
  httplib::Request req;
  req.remote_addr = "203.0.113.7";
  req.set_header("User-Agent", "probe/1.0");
  log_audit_event({.user_id = "u1", .action = named("audit-with-agent")}, &req);
  httplib::Request bare;
  bare.remote_addr = "198.51.100.2";
  log_audit_event({.user_id = "u1", .action = named("audit-bare")}, &bare);
  // Without a request both address and agent stay unset, while the bare request above still
  // supplies its address.
  log_audit_event({.user_id = std::nullopt, .action = named("audit-bare")});
  const auto with_agent = audit_rows(named("audit-with-agent"));
  ASSERT_EQ(with_agent.size(), 1u);
  EXPECT_EQ(with_agent[0].ip_address, "203.0.113.7");
  EXPECT_EQ(with_agent[0].user_agent, "probe/1.0");
  const auto bare_rows = audit_rows(named("audit-bare"));
  ASSERT_EQ(bare_rows.size(), 2u);
  EXPECT_NE(bare_rows[0].id, bare_rows[1].id);
  EXPECT_FALSE(bare_rows[0].user_agent);
  EXPECT_FALSE(bare_rows[1].user_agent);
  EXPECT_NE(bare_rows[0].ip_address, bare_rows[1].ip_address);
}

}  // namespace
}  // namespace ostrel::server::auth::core
